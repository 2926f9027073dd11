#pragma once

#include "engine/rules/numbering_options.h"
#include "engine/run/batch_run.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace lumarek {

class AttachmentList;
class ErrorReporter;
class NumberingForm;
class PreviewDock;
class SourceSet;
class Worker;

// The batch run as the window starts it: the run row's buttons and progress, the
// questions before the run, the Worker, and the result box at its end. The window lays
// out its widgets and adds its actions to the menu.
class RunController : public QObject {
    Q_OBJECT
  public:
    // `window` is the parent of the boxes. Errors of runs go to `reporter`, as in `Main`.
    RunController(QWidget* window, NumberingForm* form, AttachmentList* attachments,
                  SourceSet* sources, PreviewDock* preview_dock, ErrorReporter* reporter);
    // A batch run still going stops after the files under way, which are written whole,
    // and this waits for them.
    ~RunController() override;

    // The run row's widgets and the menu's actions, for the window to lay out.
    QPushButton* const run_button;
    QPushButton* const stop_button;
    QProgressBar* const progress;
    QLabel* const progress_text;
    QAction* const run_action;
    QAction* const last_result_action;

    // The folder was listed anew.
    void folder_listed();
    // A run still waiting for the files' facts has written nothing: the window's end
    // drops it, as "Abbrechen" would.
    void drop_waiting_run() { run_waiting.reset(); }

  public slots:
    // Starts a batch run over the listed files, once their facts are known and the user
    // has decided about files that do not open and older files in the output folder.
    void process();
    // "Abbrechen": the run finishes the files under way and starts no further one; a file
    // still waiting for text recognition is left unnumbered.
    void stop_run();
    void on_progress(int handled, const QString& name);
    void on_recognition_progress(int done, int total, const QString& name);
    void on_conversion_progress(int done, int total);
    void on_done(const BatchResult& result);
    // Shows the last run's result box again, until the next run starts.
    void show_last_result();
    // Marks a label text the font cannot stamp and locks the run button while it stays.
    void check_label_text();

  signals:
    // For the status line.
    void reported(const QString& text);
    // A run starts with the form's `values`: the window stores them.
    void options_taken(const Options& values);

  private:
    // What a run is started with, taken when "PDFs erstellen" is clicked.
    struct RunRequest {
        QString folder;
        QStringList files;
        Options values;
        QHash<QString, QString> passwords;
        // "Ohne sie nummerieren" promised that no number goes missing.
        bool close_up = false;
    };
    // Without `ask`, nothing is asked: files that do not open and older files stay.
    void start_run(RunRequest request, bool ask = true);
    // A run that waits for the facts of a folder the window leaves starts at once.
    void start_waiting_run();
    // False when the user cancels; otherwise `files` holds those the run numbers.
    // `close_up` is set when the user was promised that no number goes missing.
    bool leave_out_unopenable(QStringList& files, bool& close_up);
    // False when the user cancels.
    bool clear_stale_outputs(const RunRequest& request);
    void on_sources_changed();
    void set_run_busy(bool busy);

    QWidget* const window;
    NumberingForm* const form;
    AttachmentList* const attachments;
    SourceSet* const sources;
    PreviewDock* const preview_dock;
    ErrorReporter* const reporter;

    // Why the label text cannot be stamped; empty when it can.
    QString label_problem;
    // From the click on "PDFs erstellen" to the run's end, or until it is called off.
    bool run_busy = false;
    // A run asked for before the set knew its files: it starts once they are known.
    std::optional<RunRequest> run_waiting;

    std::unique_ptr<Worker> worker;
    // The folder, the order and the options the last run was started with.
    QString run_folder;
    QStringList run_files;
    NumberingOptions run_options;
    // Older files the user had moved to the trash before the run, for its result.
    QStringList moved_stale;
    // Since the run started, for the time text recognition has left.
    QElapsedTimer run_clock;
    // The run has pages left to recognise: the status line tells of them.
    bool recognising = false;
    // What the last run delivered at its end, older files left in its output folder among
    // its hints.
    BatchResult last_result;
};

} // namespace lumarek
