/*
 * Cleans the texts of an error, logs them and posts them as JSON. An automatic report goes from
 * report() through sanitize() to the log, then as a payload() to a sender task that runs _send().
 * A manual one goes from send_manual_log() straight to _post_json() on the caller's thread, and
 * its exceptions reach the caller. The sender tasks share the log with the reporter.
 */
#include "services/error_reporter.h"

#include "config/constants.h"
#include "config/paths.h"
#include "services/api.h"
#include "services/error_log.h"
#include "services/error_trace.h"
#include "services/known_names.h"
#include "services/report_time.h"
#include "services/task_group.h"
#include "services/transport.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include <chrono>
#include <stdexcept>

namespace lumarek {

namespace {

// Used by _send() for the queued reports; send_manual_log(), whose caller waits, uses the longer
// one below.
constexpr double automatic_send_timeout = 5;
constexpr double manual_send_timeout = 8;
// A run in which many files fail queues its reports rather than opening a connection for
// each at once.
constexpr int sender_threads = 4;

// Name, release, version and machine type of the operating system.
QString os_description() {
    return QStringLiteral("%1 %2 (%3) %4")
        .arg(QSysInfo::kernelType(), QSysInfo::kernelVersion(), QSysInfo::prettyProductName(),
             QSysInfo::currentCpuArchitecture());
}

std::string utf8(const QString& text) {
    return text.toStdString();
}

} // namespace

// The path is made absolute first, as the log opens it and its folder becomes a known place. The
// body reads this->log_path because the parameter of the same name hides the member.
ErrorReporter::ErrorReporter(const QString& log_path)
    : log_path(QFileInfo(log_path).absoluteFilePath()), names(std::make_unique<KnownNames>()),
      log(std::make_unique<ErrorLog>(this->log_path)),
      senders(std::make_unique<TaskGroup>(sender_threads)) {
    names->add_place(QDir::homePath());
    names->add_place(QFileInfo(this->log_path).absolutePath());
    names->add_place(cache_dir());
}

// Defined here, where KnownNames, ErrorLog and TaskGroup are complete types; the header only
// declares them, and unique_ptr cannot delete an incomplete type.
ErrorReporter::~ErrorReporter() = default;

QString ErrorReporter::url() const {
    return error_report_url();
}

nlohmann::ordered_json ErrorReporter::payload(const QString& context, const QString& error,
                                              const QString& details) {
    nlohmann::ordered_json body;
    // ordered_json keeps the members in the order they are assigned, which puts product_id first.
    body["product_id"] = PRODUCT_ID;
    body["context"] = utf8(_sanitize(context));
    body["error"] = utf8(_sanitize(error));
    body["details"] = utf8(_sanitize(details));
    body["app_version"] = utf8(app_version());
    body["os"] = utf8(os_description());
    body["timestamp"] = iso_utc_timestamp(std::chrono::system_clock::now());
    return body;
}

void ErrorReporter::report(const QString& context, const QString& error, const QString& details) {
    // The known names have to be replaced here: payload() is static and reaches only _sanitize(),
    // which knows none of them.
    const QString clean_error = sanitize(error);
    const QString clean_details = sanitize(details);
    log->append(context + QStringLiteral(": ") + clean_error + u'\n' + clean_details);

    const QString address = url();
    // The record is in the log by now; switched-off sending or an address without HTTPS skips only
    // the send.
    if (!automatic || !passes_https_test(address))
        return;
    // The payload cleans the texts once more, as the server expects them.
    nlohmann::ordered_json body = payload(context, clean_error, clean_details);
    // The task owns its address and body and borrows nothing from the reporter but the log, so a
    // later change of either address or switch does not affect a queued report.
    senders->start([log = log.get(), address, body = std::move(body)](
                       const std::atomic_bool& stop) { _send(*log, address, body, &stop); });
}

void ErrorReporter::report(const QString& context, const std::exception& error,
                           const QString& details) {
    report(context, QString::fromUtf8(error.what()), details);
}

// The trace is taken on the calling thread before anything is queued, so it shows the calls that
// led here and not those of a sender thread.
void ErrorReporter::report_exception(const QString& context, const std::exception& error) {
    report(context, error, exception_trace(error));
}

nlohmann::ordered_json ErrorReporter::send_manual_log(const QString& log_text,
                                                      const std::atomic_bool* stop) {
    const QString address = error_report_url();
    if (!passes_https_test(address))
        throw std::runtime_error(
            "Es ist kein gültiger HTTPS-Endpunkt für Fehlerberichte konfiguriert.");
    return _post_json(address,
                      payload(QStringLiteral("Manueller Fehlerbericht"),
                              QStringLiteral("Vom Benutzer gesendet"), log_text),
                      manual_send_timeout, stop);
}

void ErrorReporter::_send(ErrorLog& log, const QString& url, const nlohmann::ordered_json& payload,
                          const std::atomic_bool* stop) noexcept {
    // RequestStopped is caught first so that a send given up on `stop` does not reach the handlers
    // that log.
    try {
        _post_json(url, payload, automatic_send_timeout, stop);
    } catch (const RequestStopped&) {
    } catch (const std::exception& failure) {
        // Goes straight to the log and not through report(), which would queue another report for
        // each one that failed.
        log.append(QStringLiteral("Fehlerbericht konnte nicht gesendet werden: ") +
                   _sanitize(failure));
    } catch (...) {
        log.append(
            QStringLiteral("Fehlerbericht konnte nicht gesendet werden: unbekannter Fehler"));
    }
}

} // namespace lumarek
