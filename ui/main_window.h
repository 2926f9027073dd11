#pragma once

#include "engine/rules/settings_object.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <memory>

class QAction;
class QLabel;
class QLayout;
class QProgressBar;
class QPushButton;
class QTimer;

namespace lumarek {

class AttachmentList;
class ErrorReportWorker;
class NumberingForm;
class PreviewDock;
class SourceSet;
class TemplateBar;
class UpdateWorker;
class Worker;
struct Options;

// The application's window. It puts its parts together (the numbering form, the
// template bar, the attachment list and the preview dock) and keeps the settings
// object, the actions of the menu and the run row, and the threads they start.
class Main : public QMainWindow {
    Q_OBJECT
  public:
    Main();
    // Waits for a batch run that is still going: a run is never cut off half-way. When
    // the application quits, the run is stopped after the files under way first.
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

    // Starts a batch run over the listed files.
    void process();
    // "Abbrechen": the run finishes the files under way and starts no further one.
    void stop_run();
    void on_progress(int handled, const QString& name);
    void on_done(const QString& out, const QStringList& errors, const QStringList& hints,
                 bool stopped = false);
    // Shows the last run's result box again, until the next run starts.
    void show_last_result();

    // Asks the vendor's server for a newer version on a thread of its own; does nothing
    // while a check is still running.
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

    std::unique_ptr<Worker> worker;
    // The order and the settings the last run was started with.
    QStringList run_files;
    Settings run_settings;
    // How many files of the run's order are handled, from its progress.
    int run_handled = 0;
    // What the last run delivered at its end.
    struct RunResult {
        QString out;
        QStringList errors;
        QStringList hints;
        bool stopped = false;
    };
    RunResult last_result;
    QAction* last_result_action = nullptr;
    QAction* run_action = nullptr;
    QAction* automatic_reports_action = nullptr;
    // The last update check and manual report. Each deletes itself once its thread has
    // ended, so closing the window never destroys one that still runs.
    QPointer<UpdateWorker> update_worker;
    QPointer<ErrorReportWorker> report_worker;
};

} // namespace lumarek
