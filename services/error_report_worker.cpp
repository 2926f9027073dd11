/*
 * Runs one manual send on its own thread and turns the outcome into a signal, done or failed,
 * because an exception must not leave run().
 */
#include "services/error_report_worker.h"

#include "services/error_reporter.h"

#include <exception>

namespace lumarek {

ErrorReportWorker::ErrorReportWorker(const ErrorReporter& reporter, QString log_text)
    : reporter(reporter), log_text(std::move(log_text)) {}

void ErrorReportWorker::run() {
    try {
        reporter.send_manual_log(log_text);
    } catch (const std::exception& error) {
        emit failed(QString::fromUtf8(error.what()));
        return;
    } catch (...) {
        emit failed(QStringLiteral("Unbekannter Fehler."));
        return;
    }
    emit done();
}

} // namespace lumarek
