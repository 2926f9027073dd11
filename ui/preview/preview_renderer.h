#pragma once

#include "ui/preview/preview_job.h"

#include <QObject>
#include <QThreadPool>

namespace lumarek {

class BackgroundJob;

// The pool the preview renders on, a child of the application object. It is not Qt's
// global pool: Qt scales and converts large images on the GUI thread with the global
// pool's help and waits for it, which must not wait behind a page that takes seconds.
QThreadPool* preview_threads();

// Renders the preview's pages on a thread pool and hands back only the result of the
// latest one: a page asked for earlier is dropped, and not even rendered while it waits
// in the pool.
class PreviewRenderer : public QObject {
    Q_OBJECT
  public:
    explicit PreviewRenderer(QThreadPool* pool, QObject* parent = nullptr);

    // Starts the job for the page at `index` of the set, in place of any under way.
    void render(int index, PreviewJob job);
    // Delivers nothing of the jobs under way.
    void drop();
    // A result is still to come.
    bool busy() const;

  signals:
    // On the renderer's thread, for the latest job only.
    void rendered(int index, const PreviewResult& result);

  private:
    BackgroundJob* job = nullptr;
};

} // namespace lumarek
