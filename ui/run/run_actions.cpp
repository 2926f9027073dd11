#include "config/constants.h"
#include "engine/run/hint_sentences.h"
#include "engine/run/recognition_status.h"
#include "engine/run/run_summary.h"
#include "engine/run/stale_outputs.h"
#include "services/error_reporter.h"
#include "ui/dialogs/user_prompts.h"
#include "ui/form/numbering_form.h"
#include "ui/list/attachment_list.h"
#include "ui/preview/preview_dock.h"
#include "ui/run/run_controller.h"
#include "ui/run/worker.h"
#include "ui/sources/source_set.h"
#include "ui/widgets/form_layout.h"

#include <QAction>
#include <QDir>
#include <QKeySequence>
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
QString hint_lines(const Hints& hints) {
    if (hints.empty())
        return {};
    const QStringList entries = grouped_hint_sentences(hints, Audience::Window);
    QString text = "\n\nHinweise:\n" + entries.mid(0, shown_hint_entries).join('\n');
    const qsizetype left_out = entries.size() - shown_hint_entries;
    if (left_out == 1)
        text += QStringLiteral("\nund 1 weiterer Hinweis (siehe Details)");
    else if (left_out > 1)
        text += QStringLiteral("\nund %1 weitere Hinweise (siehe Details)").arg(left_out);
    return text;
}

// Every hint, however many, one line each.
QString all_hints(const Hints& hints) {
    if (hints.empty())
        return {};
    return "\n\nHinweise:\n" + hint_sentences(hints, Audience::Window).join('\n');
}

// Every line, however many, one per file.
QString full_lists(const QStringList& errors, const Hints& hints) {
    return "Fehler:\n" + errors.join('\n') + all_hints(hints);
}

// Runs on the run's thread; the reporter takes reports from any thread and outlives the
// window, whose end waits for the run.
ErrorSink reporting_to(ErrorReporter* reporter) {
    if (!reporter)
        return {};
    return [reporter](const char* context, const std::exception& error) {
        reporter->report_exception(QString::fromUtf8(context), error);
    };
}

} // namespace

RunController::RunController(QWidget* window, NumberingForm* form, AttachmentList* attachments,
                             SourceSet* sources, PreviewDock* preview_dock, ErrorReporter* reporter)
    : QObject(window), run_button(named(new QPushButton("PDFs erstellen"), "accent")),
      stop_button(named(new QPushButton("Abbrechen"), "stop_run")),
      progress(named(new QProgressBar, "progress")),
      progress_text(named(new QLabel, "progress_text")),
      run_action(new QAction("PDFs erstellen", this)),
      last_result_action(new QAction("Letztes Ergebnis anzeigen", this)), window(window),
      form(form), attachments(attachments), sources(sources), preview_dock(preview_dock),
      reporter(reporter) {
    connect(run_button, &QPushButton::clicked, this, &RunController::process);
    stop_button->hide();
    connect(stop_button, &QPushButton::clicked, this, &RunController::stop_run);
    // The bar's own text would stand on its blue chunk: the share done stands beside it.
    progress->setAccessibleName("Fortschritt");
    progress->setTextVisible(false);
    progress_text->setAccessibleName("Fortschritt in Prozent");
    progress_text->setMinimumWidth(progress_text->fontMetrics().horizontalAdvance("100 %"));
    progress_text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(progress, &QProgressBar::valueChanged, this, [this](int value) {
        const int span = progress->maximum() - progress->minimum();
        progress_text->setText(span > 0 && value >= progress->minimum()
                                   ? QStringLiteral("%1 %").arg(value * 100 / span)
                                   : QString());
    });
    connect(run_action, &QAction::triggered, this, [this] {
        if (run_button->isEnabled())
            process();
    });
    // The key beside the letters and the one on the number pad.
    run_action->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    connect(last_result_action, &QAction::triggered, this, &RunController::show_last_result);
    last_result_action->setEnabled(false);
    connect(sources, &SourceSet::changed, this, &RunController::on_sources_changed);
    connect(form, &NumberingForm::values_changed, this, &RunController::check_label_text);
}

RunController::~RunController() {
    if (worker)
        worker->stop();
}

void RunController::folder_listed() {
    // The facts of the folder before will not come: a run waiting for them goes ahead.
    start_waiting_run();
    // The bar told of the last run over another listing; a run still going keeps it.
    if (!worker || !worker->isRunning()) {
        progress->reset();
        progress_text->clear();
    }
}

void RunController::process() {
    if (attachments->files().isEmpty()) {
        prompts().warning(window, APP, "Bitte zuerst einen Ordner mit PDFs auswählen.");
        return;
    }
    if (!label_problem.isEmpty())
        return; // the button is locked; the status line says why
    // The run gets copies of the folder, the order, the options and the passwords of this
    // click: nothing the user changes from now on reaches it.
    RunRequest request{form->folder(), attachments->files(), form->values(), sources->passwords()};
    set_run_busy(true);
    if (!sources->knows(request.folder, request.files)) {
        // Which files do not open is asked before the run: it waits for their facts.
        // "Abbrechen" ends the wait.
        emit reported("Die Dateien werden geprüft…");
        stop_button->setEnabled(true);
        stop_button->show();
        sources->take(request.folder, request.files);
        run_waiting = std::move(request);
        return;
    }
    start_run(std::move(request));
}

void RunController::start_waiting_run() {
    if (!run_waiting)
        return;
    RunRequest request = std::move(*run_waiting);
    run_waiting.reset();
    start_run(std::move(request), false);
}

void RunController::on_sources_changed() {
    if (run_waiting && sources->knows(run_waiting->folder, run_waiting->files)) {
        RunRequest request = std::move(*run_waiting);
        run_waiting.reset();
        start_run(std::move(request));
    }
}

void RunController::start_run(RunRequest request, bool ask) {
    moved_stale.clear();
    if (ask &&
        (!leave_out_unopenable(request.files, request.close_up) || !clear_stale_outputs(request))) {
        set_run_busy(false);
        stop_button->hide();
        emit reported("Kein Lauf gestartet.");
        return;
    }
    emit options_taken(request.values);

    // The result shown again is always the last run's: none while this one goes.
    last_result_action->setEnabled(false);
    stop_button->setEnabled(true);
    stop_button->show();
    progress->setRange(0, int(request.files.size()));
    progress->setValue(0);

    // The window keeps the order and the options to tell afterwards which labels are
    // missing and what else lies in the output folder.
    run_folder = request.folder;
    run_files = request.files;
    run_options = numbering_options(request.values);
    // What the preview found out about labels over content holds for the run when it shows
    // the same files with the same labels; the worker checks that.
    worker =
        std::make_unique<Worker>(run_folder, run_files, run_options, reporting_to(reporter),
                                 request.passwords, preview_dock->file_surveys(), request.close_up);
    connect(worker.get(), &Worker::progress, this, &RunController::on_progress);
    connect(worker.get(), &Worker::recognition_progress, this,
            &RunController::on_recognition_progress);
    connect(worker.get(), &Worker::conversion_progress, this,
            &RunController::on_conversion_progress);
    run_clock.start();
    recognising = false;
    connect(worker.get(), &Worker::done, this, [this] { on_done(worker->result()); });
    worker->start();
}

void RunController::stop_run() {
    if (run_waiting) {
        run_waiting.reset();
        set_run_busy(false);
        stop_button->hide();
        emit reported("Kein Lauf gestartet.");
        return;
    }
    if (!worker || !worker->isRunning())
        return;
    worker->stop();
    stop_button->setEnabled(false);
}

void RunController::on_progress(int handled, const QString& name) {
    progress->setValue(handled);
    if (!recognising)
        emit reported("Bearbeitet: " + name);
}

// Recognition runs ahead of the files: while it has pages to read, they are what the
// user waits for, and the files stamped meanwhile only move the bar.
void RunController::on_recognition_progress(int done, int total, const QString& name) {
    recognising = recognition_going(done, total);
    emit reported(recognition_status(done, total, name, run_clock.elapsed()));
}

void RunController::on_conversion_progress(int done, int total) {
    emit reported(QStringLiteral("Office-Dokumente umgewandelt: %1 von %2").arg(done).arg(total));
}

void RunController::on_done(const BatchResult& result) {
    set_run_busy(false);
    stop_button->hide();
    last_result = result;
    // First, since it decides what may be filed from the output folder.
    Hints stale = moved_outputs_hint(moved_stale);
    append(stale,
           stale_outputs_hint(stale_outputs(run_folder, run_files, run_options, result.written)));
    last_result.hints.insert(last_result.hints.begin(), stale.begin(), stale.end());
    last_result_action->setEnabled(true);
    QHash<QString, OpenFailure> failed;
    for (const FileOutcome& file : result.files)
        if (file.status == FileOutcome::Failed)
            failed.insert(file.name, {file.kind, file.message});
    attachments->mark_failed_in_run(failed);
    if (all_written(result))
        emit reported("Fertig.");
    show_last_result();
}

void RunController::show_last_result() {
    const BatchResult& result = last_result;
    const QString& out = result.out;
    const QStringList errors = error_lines(result);
    const Hints& hints = result.hints;
    const RunSummary summary = summarise_run(result, run_options);
    // First: whether the merged file and index beside the copies may be filed.
    QString first_line = outdated_outputs_note(result.outdated);
    if (!first_line.isEmpty())
        first_line += "\n\n";
    if (result.stopped) {
        QString text =
            first_line + QStringLiteral("Abgebrochen: Die übrigen Dateien wurden nicht nummeriert, "
                                        "die zusammengeführte Datei nicht geschrieben.");
        if (!errors.isEmpty())
            text +=
                "\n\nEinige Dateien konnten nicht verarbeitet werden:\n\n" + first_errors(errors);
        prompts().critical_with_details(window, APP, text + hint_lines(hints),
                                        summary_text(summary, out), full_lists(errors, hints));
        return;
    }
    if (!errors.isEmpty()) {
        prompts().critical_with_details(window, APP,
                                        first_line +
                                            "Einige Dateien konnten nicht verarbeitet werden:\n\n" +
                                            first_errors(errors) + hint_lines(hints),
                                        summary_text(summary, out), full_lists(errors, hints));
        return;
    }
    const QString details = summary_text(summary, out) + all_hints(hints);
    QString messages = messages_text(summary);
    if (!messages.isEmpty())
        messages.prepend("\n\n");
    if (!prompts().question_with_details(window, APP,
                                         first_line + "Fertig!\n\nAusgabe:\n" + out + messages +
                                             hint_lines(hints) + "\n\nAusgabeordner öffnen?",
                                         details))
        return;
    // Without a file manager the path is all the user has: it can be selected and copied.
    if (!prompts().open_url(QUrl::fromLocalFile(out)))
        prompts().warning(window, APP,
                          "Der Ausgabeordner konnte nicht geöffnet werden:\n\n" +
                              QDir::toNativeSeparators(out) +
                              "\n\nBitte den Ordner im Dateimanager öffnen.");
}

} // namespace lumarek
