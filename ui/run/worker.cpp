/*
 * Runs one batch on its own thread, turning the batch's callbacks into signals; these are emitted
 * on that thread, so Qt's automatic connections queue them for receivers living on another.
 */
#include "ui/run/worker.h"

#include "config/paths.h"

namespace lumarek {

Worker::Worker(QString src, QStringList files, NumberingOptions options, ErrorSink report,
               QHash<QString, QString> passwords, std::shared_ptr<FileSurveys> surveys,
               bool close_up)
    : job{std::move(src), std::move(files), std::move(options), std::move(passwords), close_up},
      report(std::move(report)) {
    // Reads the members of `job`, since the parameters have been moved from by now.
    if (surveys && surveys->hold_for(job.src, job.files, job.passwords, job.options))
        made_surveys = [surveys](int idx, long long pages_before) {
            return surveys->made(idx, pages_before);
        };
}

Worker::~Worker() {
    // Must happen here, while the members run() uses still exist; it requests no stop itself.
    wait();
}

void Worker::run() {
    BatchCallbacks callbacks;
    callbacks.progress = [this](int handled, const QString& name) { emit progress(handled, name); };
    callbacks.recognition_progress = [this](int done, int total, const QString& name) {
        emit recognition_progress(done, total, name);
    };
    callbacks.conversion_progress = [this](int done, int total) {
        emit conversion_progress(done, total);
    };
    callbacks.report = report;
    // A pointer, so a later stop() shows during the batch.
    callbacks.stop = &stop_requested;
    callbacks.made_surveys = made_surveys;
    callbacks.text_cache = text_cache_dir();
    // Stored before `done` goes out, because its receivers read result().
    result_ = run_batch(job, callbacks);
    emit done();
}

} // namespace lumarek
