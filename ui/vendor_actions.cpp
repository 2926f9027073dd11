/*
 * Runs two errands to the vendor's server on threads of their own: asking for a newer version and
 * sending the error log. Both take the same path: a slot turns back while its earlier thread is
 * running, otherwise creates a worker, connects its two outcomes to slots of the window and starts
 * it. The outcome slot then sets the status line and shows a box. The report has further checks
 * and a dialog to pass before its worker is made.
 */
#include "config/constants.h"
#include "services/error_report_worker.h"
#include "services/error_reporter.h"
#include "services/log_text.h"
#include "services/update_client.h"
#include "ui/error_report_dialog.h"
#include "ui/main_window.h"
#include "ui/user_prompts.h"

#include <QLabel>
#include <QUrl>

#include <exception>
#include <optional>

namespace lumarek {

namespace {

// The thread's object goes once the thread has ended, whether or not the window is
// still there to hear about it.
void start_self_deleting(QThread* thread) {
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

} // namespace

void Main::check_update() {
    if (update_worker && update_worker->isRunning())
        return;
    status->setText("Suche nach Updates…");
    update_worker = new UpdateWorker;
    // Both outcomes are connected before the thread starts, so even an immediate answer finds its
    // slot.
    connect(update_worker, &UpdateWorker::done, this, &Main::update_result);
    connect(update_worker, &UpdateWorker::failed, this, &Main::update_failed);
    start_self_deleting(update_worker);
}

void Main::update_result(bool available, const QString& latest, const QString& download_url,
                         const QString& checksum, const QString& message) {
    status->setText("Update-Prüfung abgeschlossen.");
    if (!available) {
        prompts().information(
            this, APP,
            QStringLiteral("Du verwendest bereits die aktuelle Version %1.").arg(app_version()));
        return;
    }
    // Both values go into one arg() call, so a "%2" inside the server's version text stays as it
    // is. Message and checksum are appended afterwards and are not read for placeholders either.
    QString question =
        QStringLiteral("Version %1 ist verfügbar.\n\nInstalliert: %2").arg(latest, app_version());
    if (!message.isEmpty())
        question += "\n\n" + message;
    if (!checksum.isEmpty())
        question += "\n\nSHA-256: " + checksum;
    question += "\n\nDownload-Seite öffnen?";
    if (prompts().question(this, APP, question))
        prompts().open_url(QUrl(download_url));
}

void Main::update_failed(const QString& message) {
    status->setText("Update-Prüfung fehlgeschlagen.");
    if (REPORTER)
        REPORTER->report("Update-Prüfung", message);
    prompts().warning(this, APP, "Updates konnten nicht geprüft werden.\n\n" + message);
}

void Main::send_error_report() {
    if (!REPORTER) {
        prompts().warning(this, APP, "Der Fehlerberichtsdienst ist nicht verfügbar.");
        return;
    }
    if (report_worker && report_worker->isRunning()) {
        prompts().information(
            this, APP,
            "Der vorige Fehlerbericht wird noch gesendet. Bitte danach erneut versuchen.");
        return;
    }

    // Three outcomes stay apart: an exception means the log could not be read, no value means
    // there is none yet, and a value may still be blank text.
    std::optional<QString> log_text;
    try {
        log_text = read_log_text(REPORTER->log_path);
    } catch (const std::exception& error) {
        prompts().warning(this, APP,
                          "Das Fehlerprotokoll konnte nicht gelesen werden.\n\n" +
                              QString::fromUtf8(error.what()));
        return;
    }
    if (!log_text) {
        prompts().information(this, APP, "Es ist noch kein Fehlerprotokoll vorhanden.");
        return;
    }
    // The test for blank text runs on the cleaned log, so one that cleaning reduces to white space
    // also counts as empty.
    const QString cleaned = ErrorReporter::_sanitize(*log_text);
    if (cleaned.trimmed().isEmpty()) {
        prompts().information(this, APP, "Das Fehlerprotokoll ist leer.");
        return;
    }

    // exec() holds this method until the dialog closes; anything but acceptance leaves the status
    // line and report_worker as they were.
    ErrorReportDialog dialog(this, cleaned);
    if (dialog.exec() != QDialog::Accepted)
        return;

    status->setText("Fehlerbericht wird gesendet…");
    // The text as read: the payload cleans it, so what is sent is what was shown.
    report_worker = new ErrorReportWorker(*REPORTER, *log_text);
    connect(report_worker, &ErrorReportWorker::done, this, &Main::error_report_sent);
    connect(report_worker, &ErrorReportWorker::failed, this, &Main::error_report_failed);
    start_self_deleting(report_worker);
}

void Main::error_report_sent() {
    status->setText("Fehlerbericht wurde gesendet.");
    prompts().information(this, APP, "Der Fehlerbericht wurde erfolgreich gesendet. Vielen Dank.");
}

// Unlike update_failed(), this does not hand the failure to REPORTER; it is only shown.
void Main::error_report_failed(const QString& message) {
    status->setText("Fehlerbericht konnte nicht gesendet werden.");
    prompts().warning(this, APP, "Der Fehlerbericht konnte nicht gesendet werden.\n\n" + message);
}

} // namespace lumarek
