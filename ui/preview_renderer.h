#pragma once

#include "ui/preview_job.h"

#include <QObject>
#include <QThreadPool>

#include <memory>

namespace lumarek {

// The pool the preview renders on, a child of the application object. It is not Qt's
// global pool: Qt scales and converts large images on the GUI thread with the global
// pool's help and waits for it, which must not wait behind a page that takes seconds.
QThreadPool* preview_threads();

// Runs the preview's jobs on a thread pool and hands back only the result of the latest
// one: a job asked for earlier is dropped, and not even started while it waits in the
// pool. The renderer may go away while a job runs: the job then ends on its own and its
// result is dropped.
class PreviewRenderer : public QObject {
    Q_OBJECT
  public:
    explicit PreviewRenderer(QThreadPool* pool, QObject* parent = nullptr);
    ~PreviewRenderer() override;

    // Starts the job for the page at `index` of the set, in place of any under way.
    void render(int index, PreviewJob job);
    // Delivers nothing of the jobs under way.
    void drop();
    // A result is still to come.
    bool busy() const { return waiting; }

    struct Channel;

  signals:
    // On the renderer's thread, for the latest job only.
    void rendered(int index, const PreviewResult& result);

  private:
    // Takes the result a job has left in the channel; a job asks for it by a queued call.
    Q_INVOKABLE void collect();

    std::shared_ptr<Channel> channel;
    QThreadPool* pool;
    bool waiting = false;
};

} // namespace lumarek
