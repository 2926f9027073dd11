#pragma once

#include "engine/cover/file_surveys.h"
#include "engine/rules/settings_object.h"
#include "engine/run/batch_run.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>

namespace lumarek {

// A batch run on a thread of its own, for the window.
class Worker : public QThread {
    Q_OBJECT
  public:
    // `passwords`: for the files that have one, by name. `surveys`: the preview's, taken
    // where they hold for this run.
    Worker(QString src, QStringList files, const Settings& snapshot, ErrorSink report = {},
           QHash<QString, QString> passwords = {}, std::shared_ptr<FileSurveys> surveys = {});
    // Waits for a run that is still going, so the thread never outlives its object.
    ~Worker() override;

    // Lets the run finish the files under way and start no further one; a file still
    // waiting for text recognition is left unnumbered. Any thread.
    void stop() { stop_requested = true; }

  signals:
    void progress(int handled, const QString& name);
    // With text recognition, after each page read: pages done and pages to read in all.
    void recognition_progress(int done, int total);
    // `stopped`: the run ended early on stop(); the files after those reported by
    // `progress` were not numbered, and no merged file or index was written. `outdated`:
    // what became of the merged file and index of an earlier run that no longer fit.
    void done(const QString& out, const QStringList& errors, const QStringList& hints, bool stopped,
              const lumarek::OutdatedOutputs& outdated);

  protected:
    void run() override;

  private:
    const BatchJob job;
    const ErrorSink report;
    MadeSurveys made_surveys;
    std::atomic_bool stop_requested = false;
};

} // namespace lumarek
