#pragma once

#include "engine/rules/settings_object.h"
#include "engine/run/batch_run.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QStringList>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLayout;
class QProgressBar;
class QPushButton;
class QTimer;

namespace lumarek {

class AttachmentList;
class BackgroundJob;
class ErrorReporter;
class NumberingForm;
class PreviewDock;
class SourceSet;
class TemplateBar;
class Worker;
struct Options;

// The application's window. It puts its parts together (the numbering form, the
// template bar, the attachment list and the preview dock) and keeps the settings
// object, the actions of the menu and the run row, and the threads they start.
class Main : public QMainWindow {
    Q_OBJECT
  public:
    // Errors of runs, of the update check and the manual report go to `reporter`, which
    // must outlive the window; without one they are shown but not logged or sent.
    explicit Main(ErrorReporter* reporter = nullptr);
    // The window goes when the application ends: a batch run still going stops after
    // the files under way, which are written whole, and the window waits for them.
    ~Main() override;

    // A fresh copy of the window's settings object with the form's values laid over it.
    Settings settings() const;

  public slots:
    // Lets the user pick the source folder and lists its PDFs.
    void choose();
    // Lists the PDFs of the folder field's folder. Throws when the folder cannot be read,
    // leaving the list and the status line as they were.
    void load_files();
    // Lists the folder anew, for files added or removed since; a failure is reported.
    void reread_folder();
    void show_about();

    // Shows the listed files in the preview with the form's current values, on the page
    // shown.
    void preview();

    // Puts the index of attachments of the list as it stands on the clipboard, once the
    // source set knows the listed files.
    void copy_index();

    // Starts a batch run over the listed files, once their facts are known and the user
    // has decided about files that do not open and older files in the output folder.
    void process();
    // Asks for the password of a file that has one and has the set learn it anew.
    void ask_password(const QString& name);
    // "Abbrechen": the run finishes the files under way and starts no further one; a file
    // still waiting for text recognition is left unnumbered.
    void stop_run();
    void on_progress(int handled, const QString& name);
    void on_recognition_progress(int done, int total);
    void on_done(const BatchResult& result);
    // Shows the last run's result box again, until the next run starts.
    void show_last_result();

    // Asks the vendor's server for a newer version in the background; does nothing while
    // a check is still running.
    void check_update();
    void update_result(bool available, const QString& latest, const QString& download_url,
                       const QString& checksum, const QString& message);
    void update_failed(const QString& message);

    // Lets the user review the cleaned error log and send it to the vendor.
    void send_error_report();
    void error_report_sent();
    void error_report_failed(const QString& message);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // What a run is started with, taken when "PDFs erstellen" is clicked.
    struct RunRequest {
        QString folder;
        QStringList files;
        Settings snapshot;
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
    // The folder to list for the one chosen; empty when the user called it off.
    QString source_folder_for(const QString& chosen);
    // Marks a label text the font cannot stamp and locks the run button while it stays.
    void check_label_text();
    void set_run_busy(bool busy);
    void build_menu();
    // Whether the error reporter sends automatically, kept in the settings.
    void store_automatic_reports(bool on);
    QLayout* run_row();
    QLayout* progress_row();
    void balance_preview();
    void load_preview();
    void refresh_preview();
    void apply_template(const Options& values);
    // The list shows the names the copies will get with the form's values.
    void name_copies();

    ErrorReporter* const reporter;
    Settings stored_settings;

    // The facts of the chosen folder's files, shared by the list, the preview and the
    // copied index.
    SourceSet* sources = nullptr;
    // The index was asked for before the set knew the files.
    bool index_wanted = false;

    NumberingForm* form = nullptr;
    TemplateBar* template_bar = nullptr;
    AttachmentList* attachments = nullptr;
    PreviewDock* preview_dock = nullptr;
    QPushButton* preview_button = nullptr;
    // Refreshes the preview once the form and the order have rested for a moment.
    QTimer* preview_refresh = nullptr;
    QPushButton* run_button = nullptr;
    QPushButton* stop_button = nullptr;
    QProgressBar* progress = nullptr;
    QLabel* progress_text = nullptr;
    QLabel* status = nullptr;

    // Why the label text cannot be stamped; empty when it can.
    QString label_problem;
    // From the click on "PDFs erstellen" to the run's end, or until it is called off.
    bool run_busy = false;
    // A run asked for before the set knew its files: it starts once they are known.
    std::optional<RunRequest> run_waiting;
    // The file whose password the set is checking.
    QString password_checked;

    std::unique_ptr<Worker> worker;
    // The folder, the order and the settings the last run was started with.
    QString run_folder;
    QStringList run_files;
    Settings run_settings;
    // The update check and the manual report under way, made on first use. The window's
    // end gives up their requests and drops what they would deliver.
    BackgroundJob* update_check = nullptr;
    BackgroundJob* report_send = nullptr;
    // Since the run started, for the time text recognition has left.
    QElapsedTimer run_clock;
    // What the last run delivered at its end, older files left in its output folder among
    // its hints.
    BatchResult last_result;
    QAction* last_result_action = nullptr;
    QAction* run_action = nullptr;
    QAction* automatic_reports_action = nullptr;
};

} // namespace lumarek
