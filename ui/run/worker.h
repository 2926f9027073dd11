#pragma once

#include "engine/cover/file_surveys.h"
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
    Worker(QString src, QStringList files, NumberingOptions options, ErrorSink report = {},
           QHash<QString, QString> passwords = {}, std::shared_ptr<FileSurveys> surveys = {},
           bool close_up = false);
    // Waits for a run that is still going, so the thread never outlives its object.
    ~Worker() override;

    // Lets the run finish the files under way and start no further one; a file still
    // waiting for text recognition is left unnumbered. Any thread.
    void stop() { stop_requested = true; }

    // Once `done` is sent.
    const BatchResult& result() const { return result_; }

  signals:
    void progress(int handled, const QString& name);
    // With text recognition, after each page read: pages done, pages to read in all, and
    // the file the page is from.
    void recognition_progress(int done, int total, const QString& name);
    // Before the first file, as office documents are converted: documents done and in all.
    void conversion_progress(int done, int total);
    // The run is over; result() tells what became of each file.
    void done();

  protected:
    void run() override;

  private:
    const BatchJob job;
    const ErrorSink report;
    MadeSurveys made_surveys;
    std::atomic_bool stop_requested = false;
    BatchResult result_;
};

} // namespace lumarek
