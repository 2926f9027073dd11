#pragma once

#include "engine/rules/settings_object.h"
#include "engine/run/batch_run.h"

#include <QMainWindow>

class QLabel;
class QLayout;
class QPushButton;
class QTimer;

namespace lumarek {

class AttachmentList;
class CacheActions;
class ErrorReporter;
class FilingSizeNote;
class FolderChoice;
class NumberingForm;
class PreviewDock;
class RunController;
class SourceSet;
class TemplateBar;
class VendorActions;
struct Options;

// The application's window. It puts its parts together (the numbering form, the
// template bar, the attachment list, the preview dock, the folder choice, the run and
// the vendor's actions) and keeps the settings object and the menu.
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
    // The parts' actions that the menu and the tests reach through the window.
    void choose();
    void load_files();
    void on_done(const BatchResult& result);
    void check_update();
    void send_error_report();

    void show_about();

    // Shows the listed files in the preview with the form's current values, on the page
    // shown.
    void preview();

    // Puts the index of attachments of the list as it stands on the clipboard, once the
    // source set knows the listed files.
    void copy_index();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void on_sources_changed();
    void build_menu();
    // The reporter keeps the names of the folder and its files, and of the copies with
    // `values`, out of what it logs and sends.
    void learn_names(const Options& values);
    // Whether the error reporter sends automatically, kept in the settings.
    void store_automatic_reports(bool on);
    QWidget* list_with_filing_choices();
    QLayout* run_row();
    QLayout* progress_row();
    void balance_preview();
    void load_preview();
    void refresh_preview();
    void apply_template(const Options& values);
    // The list shows the names the copies will get with the form's values.
    void name_copies();
    // The note under the list reckons the filing's size for the list and the form as they
    // stand.
    void reckon_filing_size();
    // Without a chosen folder, choosing one is the first step: its button wears the accent
    // and has the focus, and the empty list says so.
    void mark_first_step();

    ErrorReporter* const reporter;
    Settings stored_settings;

    // The facts of the chosen folder's files, shared by the list, the preview, the run and
    // the copied index.
    SourceSet* sources = nullptr;
    // The index was asked for before the set knew the files.
    bool index_wanted = false;

    NumberingForm* form = nullptr;
    TemplateBar* template_bar = nullptr;
    AttachmentList* attachments = nullptr;
    PreviewDock* preview_dock = nullptr;
    FilingSizeNote* filing_size = nullptr;
    FolderChoice* folder = nullptr;
    RunController* run = nullptr;
    VendorActions* vendor = nullptr;
    CacheActions* cache = nullptr;
    QPushButton* preview_button = nullptr;
    // Refreshes the preview once the form and the order have rested for a moment.
    QTimer* preview_refresh = nullptr;
    QLabel* status = nullptr;
};

} // namespace lumarek
