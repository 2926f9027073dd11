#include "config/constants.h"
#include "config/settings_file.h"
#include "services/error_reporter.h"
#include "ui/attachment_list.h"
#include "ui/hint_groups.h"
#include "ui/main_window.h"
#include "ui/numbering_form.h"
#include "ui/run_summary.h"
#include "ui/user_prompts.h"
#include "ui/worker.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

namespace lumarek {

namespace {

// The error box shows the first error lines only; the details hold all.
constexpr int shown_error_lines = 10;
// The boxes name the first hints (grouped by kind); the details hold every hint.
constexpr int shown_hint_entries = 5;

QString first_errors(const QStringList& errors) {
    return errors.mid(0, shown_error_lines).join('\n');
}

// Empty without hints, so that a run without them reads as it always did. Hints left out
// are counted, so that none goes missing without a word.
QString hint_lines(const QStringList& hints) {
    if (hints.isEmpty())
        return {};
    const QStringList entries = grouped_hints(hints);
    QString text = "\n\nHinweise:\n" + entries.mid(0, shown_hint_entries).join('\n');
    const qsizetype left_out = entries.size() - shown_hint_entries;
    if (left_out == 1)
        text += QStringLiteral("\nund 1 weiterer Hinweis (siehe Details)");
    else if (left_out > 1)
        text += QStringLiteral("\nund %1 weitere Hinweise (siehe Details)").arg(left_out);
    return text;
}

// Every line, however many, one per file.
QString full_lists(const QStringList& errors, const QStringList& hints) {
    QString text = "Fehler:\n" + errors.join('\n');
    if (!hints.isEmpty())
        text += "\n\nHinweise:\n" + hints.join('\n');
    return text;
}

// Runs on the run's thread; the reporter takes reports from any thread.
void report_to_vendor(const char* context, const std::exception& error) {
    if (REPORTER)
        REPORTER->report_exception(QString::fromUtf8(context), error);
}

} // namespace

void Main::preview() {
    if (attachments->files().isEmpty()) {
        prompts().warning(this, APP, "Bitte zuerst einen Ordner mit PDFs auswählen.");
        return;
    }
    refresh_preview();
    status->setText("Vorschau aktualisiert.");
}

void Main::process() {
    if (attachments->files().isEmpty()) {
        prompts().warning(this, APP, "Bitte zuerst einen Ordner mit PDFs auswählen.");
        return;
    }
    const Settings snapshot = settings();
    stored_settings.update(snapshot);
    save_settings(snapshot);

    run_button->setEnabled(false);
    // The result shown again is always the last run's: none while this one goes.
    last_result_action->setEnabled(false);
    stop_button->setEnabled(true);
    stop_button->show();
    run_handled = 0;
    progress->setRange(0, int(attachments->files().size()));
    progress->setValue(0);

    // The run gets copies of the folder, the order and the settings: nothing the user
    // changes from now on reaches it. The window keeps the order and the settings to
    // tell afterwards which labels are missing.
    run_files = attachments->files();
    run_settings = snapshot;
    worker = std::make_unique<Worker>(form->folder(), run_files, snapshot, report_to_vendor);
    connect(worker.get(), &Worker::progress, this, &Main::on_progress);
    connect(worker.get(), &Worker::done, this, &Main::on_done);
    worker->start();
}

void Main::stop_run() {
    if (!worker || !worker->isRunning())
        return;
    worker->stop();
    stop_button->setEnabled(false);
}

void Main::on_progress(int handled, const QString& name) {
    run_handled = handled;
    progress->setValue(handled);
    status->setText("Bearbeitet: " + name);
}

void Main::on_done(const QString& out, const QStringList& errors, const QStringList& hints,
                   bool stopped) {
    run_button->setEnabled(true);
    stop_button->hide();
    last_result = {out, errors, hints, stopped};
    last_result_action->setEnabled(true);
    if (!stopped && errors.isEmpty())
        status->setText("Fertig.");
    show_last_result();
}

void Main::show_last_result() {
    const auto& [out, errors, hints, stopped] = last_result;
    if (stopped) {
        const RunSummary summary = summarise_run(run_files, errors, run_settings, run_handled);
        QString text = QStringLiteral("Abgebrochen: Die übrigen Dateien wurden nicht nummeriert, "
                                      "die zusammengeführte Datei nicht geschrieben.");
        if (!errors.isEmpty())
            text +=
                "\n\nEinige Dateien konnten nicht verarbeitet werden:\n\n" + first_errors(errors);
        prompts().critical_with_details(this, APP, text + hint_lines(hints),
                                        summary_text(summary, out), full_lists(errors, hints));
        return;
    }
    const RunSummary summary = summarise_run(run_files, errors, run_settings);
    if (!errors.isEmpty()) {
        prompts().critical_with_details(this, APP,
                                        "Einige Dateien konnten nicht verarbeitet werden:\n\n" +
                                            first_errors(errors) + hint_lines(hints),
                                        summary_text(summary, out), full_lists(errors, hints));
        return;
    }
    QString details = summary_text(summary, out);
    if (!hints.isEmpty())
        details += "\n\nHinweise:\n" + hints.join('\n');
    if (!prompts().question_with_details(this, APP,
                                         "Fertig!\n\nAusgabe:\n" + out + hint_lines(hints) +
                                             "\n\nAusgabeordner öffnen?",
                                         details))
        return;
    // Without a file manager the path is all the user has: it can be selected and copied.
    if (!prompts().open_url(QUrl::fromLocalFile(out)))
        prompts().warning(this, APP,
                          "Der Ausgabeordner konnte nicht geöffnet werden:\n\n" +
                              QDir::toNativeSeparators(out) +
                              "\n\nBitte den Ordner im Dateimanager öffnen.");
}

} // namespace lumarek
