/*
 * Runs the two requests the user can make of the vendor's server, an update check and a manual
 * error report, and holds the switch for automatic reports. Each request has its own job, made at
 * first use, and a second one of the same kind is not started while the first is busy. Failures
 * come back from the pool's thread as values in an Outcome, and the second function given to the
 * job turns them into status lines and boxes.
 */
#include "ui/vendor/vendor_actions.h"
#include "config/constants.h"
#include "services/error_reporter.h"
#include "services/log_text.h"
#include "services/update_client.h"
#include "ui/background/background_job.h"
#include "ui/dialogs/error_report_dialog.h"
#include "ui/dialogs/user_prompts.h"

#include <QAction>
#include <QUrl>

#include <exception>
#include <optional>

namespace lumarek {

namespace {

// The threads that wait for the vendor's server: an update check and a manual report. A
// request whose owner has gone gives up within about a second.
QThreadPool* server_threads() {
    // Two threads, so that an update check and a report do not wait for each other.
    static QThreadPool* const pool = application_pool(2);
    return pool;
}

// What a request to the server came back with: its answer, or the message of its failure.
template <typename Answer> struct Outcome {
    // Set on success only; `failure` has its text only when this is empty.
    std::optional<Answer> answer;
    QString failure;
};

// Catches on the pool's thread whatever the request throws, so the result function need only look
// at `answer`. Something thrown that is no std::exception carries no message to read and gets a
// fixed text.
template <typename Request> auto outcome_of(Request request) {
    using Answer = decltype(request());
    try {
        return Outcome<Answer>{request(), {}};
    } catch (const std::exception& error) {
        return Outcome<Answer>{std::nullopt, QString::fromUtf8(error.what())};
    } catch (...) {
        return Outcome<Answer>{std::nullopt, QStringLiteral("Unbekannter Fehler.")};
    }
}

} // namespace

VendorActions::VendorActions(QWidget* window, ErrorReporter* reporter, bool automatic)
    : QObject(window),
      automatic_reports_action(new QAction("Fehlerberichte automatisch senden", this)),
      window(window), reporter(reporter) {
    automatic_reports_action->setCheckable(true);
    // Set before the signal is connected, so the starting state is not announced as a change. The
    // reporter is therefore told of it directly below.
    automatic_reports_action->setChecked(automatic);
    if (reporter)
        reporter->send_automatically(automatic);
    connect(automatic_reports_action, &QAction::toggled, this,
            &VendorActions::store_automatic_reports);
}

void VendorActions::store_automatic_reports(bool on) {
    if (reporter)
        reporter->send_automatically(on);
    emit automatic_reports_changed(on);
}

void VendorActions::check_update() {
    // The job is null until the first check. A further click while one is running does nothing.
    if (!update_check)
        update_check = new BackgroundJob(server_threads(), this);
    else if (update_check->busy())
        return;
    emit reported("Suche nach Updates…");
    update_check->run(
        [](const std::atomic_bool& stop) {
            return outcome_of([&] { return UpdateClient().check(&stop); });
        },
        [this](const Outcome<UpdateResult>& outcome) {
            if (!outcome.answer)
                return update_failed(outcome.failure);
            const UpdateResult& result = *outcome.answer;
            update_result(result.available, result.latest_version, result.download_url,
                          result.checksum, result.message);
        });
}

// Without an update the other arguments go unused. With one, the message and the checksum each add
// a paragraph only when they are not empty, and the page opens only after a yes.
void VendorActions::update_result(bool available, const QString& latest,
                                  const QString& download_url, const QString& checksum,
                                  const QString& message) {
    emit reported("Update-Prüfung abgeschlossen.");
    if (!available) {
        prompts().information(
            window, APP,
            QStringLiteral("Du verwendest bereits die aktuelle Version %1.").arg(app_version()));
        return;
    }
    QString question =
        QStringLiteral("Version %1 ist verfügbar.\n\nInstalliert: %2").arg(latest, app_version());
    if (!message.isEmpty())
        question += "\n\n" + message;
    if (!checksum.isEmpty())
        question += "\n\nSHA-256: " + checksum;
    question += "\n\nDownload-Seite öffnen?";
    if (prompts().question(window, APP, question))
        prompts().open_url(QUrl(download_url));
}

void VendorActions::update_failed(const QString& message) {
    emit reported("Update-Prüfung fehlgeschlagen.");
    // Handed to the reporter ahead of the box, which holds up this function until the user closes
    // it.
    if (reporter)
        reporter->report("Update-Prüfung", message);
    prompts().warning(window, APP, "Updates konnten nicht geprüft werden.\n\n" + message);
}

// Each obstacle ends the attempt with its own message: no reporter, a report still being sent, a
// log that cannot be read, no log, an empty log. Only then is the text shown, and nothing is sent
// unless the user accepts the dialog.
void VendorActions::send_error_report() {
    if (!reporter) {
        prompts().warning(window, APP, "Der Fehlerberichtsdienst ist nicht verfügbar.");
        return;
    }
    if (report_send && report_send->busy()) {
        prompts().information(
            window, APP,
            "Der vorige Fehlerbericht wird noch gesendet. Bitte danach erneut versuchen.");
        return;
    }

    // An empty optional means there is no log yet, which is told apart from a log that cannot be
    // read: that throws.
    std::optional<QString> log_text;
    try {
        log_text = read_log_text(reporter->log_path);
    } catch (const std::exception& error) {
        prompts().warning(window, APP,
                          "Das Fehlerprotokoll konnte nicht gelesen werden.\n\n" +
                              QString::fromUtf8(error.what()));
        return;
    }
    if (!log_text) {
        prompts().information(window, APP, "Es ist noch kein Fehlerprotokoll vorhanden.");
        return;
    }
    // Cleaned before the dialog opens, so the user decides on the same text that is handed over
    // for sending.
    const QString cleaned = reporter->sanitize(*log_text);
    // Trimmed for this test only: a log of blank lines counts as empty, while any other keeps its
    // white space.
    if (cleaned.trimmed().isEmpty()) {
        prompts().information(window, APP, "Das Fehlerprotokoll ist leer.");
        return;
    }

    ErrorReportDialog dialog(window, cleaned);
    if (dialog.exec() != QDialog::Accepted)
        return;

    emit reported("Fehlerbericht wird gesendet…");
    if (!report_send)
        report_send = new BackgroundJob(server_threads(), this);
    // The text as shown, cleaned of the names the reporter knows too; the payload's
    // cleaning finds nothing more in it.
    report_send->run(
        [text = cleaned](const std::atomic_bool& stop) {
            // Works on its own copy of the text through a static function, so the pool's thread
            // touches neither this object nor the reporter.
            return outcome_of([&] { return ErrorReporter::send_manual_log(text, &stop); });
        },
        [this](const Outcome<nlohmann::ordered_json>& outcome) {
            if (outcome.answer)
                error_report_sent();
            else
                error_report_failed(outcome.failure);
        });
}

void VendorActions::error_report_sent() {
    emit reported("Fehlerbericht wurde gesendet.");
    prompts().information(window, APP,
                          "Der Fehlerbericht wurde erfolgreich gesendet. Vielen Dank.");
}

// Tells the user only; unlike a failed update check, this failure is not passed to the reporter.
void VendorActions::error_report_failed(const QString& message) {
    emit reported("Fehlerbericht konnte nicht gesendet werden.");
    prompts().warning(window, APP, "Der Fehlerbericht konnte nicht gesendet werden.\n\n" + message);
}

} // namespace lumarek
