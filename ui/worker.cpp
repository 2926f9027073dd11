/*
 * Runs one batch on its own thread, from a job fixed at construction, and passes the engine's
 * callbacks on as signals.
 */
#include "ui/worker.h"

#include "config/paths.h"

namespace lumarek {

Worker::Worker(QString src, QStringList files, const Settings& snapshot, ErrorSink report)
    : job{std::move(src), std::move(files), numbering_options(snapshot)},
      report(std::move(report)) {}

Worker::~Worker() {
    // Does not itself ask for a stop: without an earlier stop() this blocks until the batch is
    // through.
    wait();
}

void Worker::run() {
    BatchCallbacks callbacks;
    callbacks.progress = [this](int handled, const QString& name) { emit progress(handled, name); };
    callbacks.recognition_progress = [this](int done, int total) {
        emit recognition_progress(done, total);
    };
    callbacks.report = report;
    callbacks.stop = &stop_requested;
    callbacks.text_cache = text_cache_dir();
    const BatchResult result = run_batch(job, callbacks);
    emit done(result.out, result.errors, result.hints, result.stopped);
}

} // namespace lumarek
