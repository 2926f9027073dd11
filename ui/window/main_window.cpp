#include "ui/window/main_window.h"

#include "config/constants.h"
#include "config/form_values.h"
#include "config/paths.h"
#include "config/report_switch.h"
#include "config/settings_file.h"
#include "config/unhandled_error.h"
#include "engine/run/listed_index.h"
#include "services/error_reporter.h"
#include "services/known_names.h"
#include "ui/dialogs/user_prompts.h"
#include "ui/folder/folder_choice.h"
#include "ui/form/numbering_form.h"
#include "ui/form/template_bar.h"
#include "ui/list/attachment_list.h"
#include "ui/preview/preview_dock.h"
#include "ui/run/run_controller.h"
#include "ui/sources/filing_size_note.h"
#include "ui/sources/source_set.h"
#include "ui/vendor/cache_actions.h"
#include "ui/vendor/vendor_actions.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/empty_view_text.h"
#include "ui/widgets/form_layout.h"
#include "ui/widgets/look.h"
#include "ui/widgets/wrapping_row.h"
#include "ui/window/form_beside_list.h"
#include "ui/window/window_placement.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace lumarek {

namespace {
// Long enough that typing a prefix or stepping a number renders once, at the end.
constexpr int preview_refresh_ms = 300;
} // namespace

Main::Main(ErrorReporter* reporter) : reporter(reporter), stored_settings(load_settings()) {
    setWindowTitle(APP);
    place_on_screen(*this, QSize(1480, 860), QSize(1100, 700));
    setStyleSheet(state_style_sheet());

    const Options values = form_values(stored_settings);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(row_gap);
    form = new NumberingForm(values);
    layout->addWidget(form);
    template_bar = new TemplateBar(stored_settings, [this] { return form->values(); });
    layout->addWidget(template_bar);
    layout->addStretch();
    // Where the screen or a substitute font leaves too little height, the form scrolls;
    // the list beside it, the run row, the progress and the status stay in view.
    auto* form_area = named(new QScrollArea, "formArea");
    form_area->setFrameShape(QFrame::NoFrame);
    form_area->setWidgetResizable(true);
    form_area->setWidget(content);
    sources = new SourceSet(this);
    attachments = new AttachmentList(sources, values.start_no);
    preview_dock = new PreviewDock(sources, this);
    const auto current_settings = [this] { return settings(); };
    // The index asked for goes first when the set learns its files, then a run waiting for
    // them.
    connect(sources, &SourceSet::changed, this, &Main::on_sources_changed);
    filing_size = new FilingSizeNote(sources);
    connect(sources, &SourceSet::changed, this, &Main::reckon_filing_size);
    run = new RunController(this, form, attachments, sources, preview_dock, reporter);
    folder = new FolderChoice(this, form, attachments, sources, current_settings);
    // The start-up switched the reporter off where even a damaged settings file says so:
    // the window keeps it off, also in the file it writes.
    const bool automatic =
        automatic_reports(stored_settings) && (!reporter || reporter->sends_automatically());
    if (!automatic)
        stored_settings[automatic_reports_key] = false;
    vendor = new VendorActions(this, reporter, automatic);
    status = named(new ElidingLabel("Bereit."), "muted");
    connect(run, &RunController::reported, status, &QLabel::setText);
    connect(folder, &FolderChoice::reported, status, &QLabel::setText);
    connect(vendor, &VendorActions::reported, status, &QLabel::setText);
    cache = new CacheActions(this);
    connect(cache, &CacheActions::reported, status, &QLabel::setText);
    connect(run, &RunController::options_taken, this, [this](const Options& values) {
        const Settings stored = settings_with(stored_settings, values);
        stored_settings.update(stored);
        save_settings(stored);
        learn_names(values);
    });
    connect(folder, &FolderChoice::listed, run, &RunController::folder_listed);
    connect(folder, &FolderChoice::listed, this, [this] { learn_names(form->values()); });
    connect(folder, &FolderChoice::listed, this, &Main::mark_first_step);
    connect(folder, &FolderChoice::preview_wanted, this, &Main::load_preview);
    connect(vendor, &VendorActions::automatic_reports_changed, this,
            &Main::store_automatic_reports);

    auto* central = new QWidget;
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(22, 20, 22, 20);
    outer->setSpacing(row_gap);
    outer->addWidget(named(new QLabel("PDFs automatisch nummerieren"), "title"));
    outer->addWidget(new FormBesideList(form_area, list_with_filing_choices(), 2 * row_gap), 1);
    outer->addLayout(run_row());
    outer->addLayout(progress_row());
    setCentralWidget(central);
    build_menu();

    addDockWidget(Qt::RightDockWidgetArea, preview_dock);
    balance_preview();

    preview_refresh = new QTimer(this);
    preview_refresh->setObjectName("preview_refresh");
    preview_refresh->setSingleShot(true);
    preview_refresh->setInterval(preview_refresh_ms);
    connect(preview_refresh, &QTimer::timeout, this, &Main::refresh_preview);
    connect(form, &NumberingForm::values_changed, preview_refresh, qOverload<>(&QTimer::start));
    connect(attachments, &AttachmentList::order_changed, preview_refresh,
            qOverload<>(&QTimer::start));

    connect(form, &NumberingForm::choose_folder_clicked, folder, &FolderChoice::choose);
    connect(form, &NumberingForm::start_number_changed, attachments, &AttachmentList::number_from);
    connect(attachments, &AttachmentList::file_clicked, preview_dock, &PreviewDock::show_file);
    connect(attachments, &AttachmentList::copy_index_clicked, this, &Main::copy_index);
    connect(form, &NumberingForm::value_clamped, status, &QLabel::setText);
    connect(form, &NumberingForm::clamp_outdated, status, [this](const QString& message) {
        if (status->text() == message)
            status->setText("Bereit.");
    });
    run->check_label_text();
    connect(attachments, &AttachmentList::password_wanted, folder, &FolderChoice::ask_password);
    connect(attachments, &AttachmentList::reported, status, &QLabel::setText);
    name_copies();
    connect(form, &NumberingForm::values_changed, this, &Main::name_copies);
    connect(form, &NumberingForm::values_changed, this, &Main::reckon_filing_size);
    connect(attachments, &AttachmentList::order_changed, this, &Main::reckon_filing_size);
    connect(template_bar, &TemplateBar::template_loaded, this, &Main::apply_template);
    connect(template_bar, &TemplateBar::templates_changed, this,
            [this] { save_settings(settings()); });
    connect(template_bar, &TemplateBar::reported, status, &QLabel::setText);
    new EmptyViewText(attachments->findChild<QAbstractItemView*>("list"),
                      "Ordner mit den Anlagen wählen (Strg+O)");
    mark_first_step();
    if (QFileInfo(form->folder()).isDir()) {
        // An unreadable folder must not keep the application from starting: the list
        // stays empty and the error is reported.
        try {
            folder->load_files();
        } catch (...) {
            handle_unhandled_error(std::current_exception());
        }
    }
}

// The run stops and is waited for while the window's widgets still stand.
Main::~Main() {
    delete run;
}

void Main::choose() {
    folder->choose();
}

void Main::load_files() {
    folder->load_files();
}

void Main::on_done(const BatchResult& result) {
    run->on_done(result);
}

void Main::check_update() {
    vendor->check_update();
}

void Main::send_error_report() {
    vendor->send_error_report();
}

// The choices that fit the filing to the court's mailbox stand under the list they divide,
// so that the rows below the form keep to two on a laptop screen.
QWidget* Main::list_with_filing_choices() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(row_gap);
    layout->addWidget(attachments, 1);
    auto* split = new QHBoxLayout;
    split->addWidget(form->split_box());
    auto* limit = new QHBoxLayout;
    limit->addWidget(form->message_limit_field(), 0, Qt::AlignLeft);
    auto* photos = new QHBoxLayout;
    photos->addWidget(form->photos_box());
    photos->addStretch();
    // One row below a wide list, as when it stands under the form; beside the form, three.
    layout->addLayout(new WrappingRow(new WrappingRow(split, limit, row_gap), photos, row_gap));
    layout->addWidget(filing_size);
    return column;
}

// The output choices flow over two rows beside and below the buttons, so that the form
// above keeps the height it needs on a laptop screen; a narrow window wraps them further.
QLayout* Main::run_row() {
    auto* first_choices = new QHBoxLayout;
    first_choices->addWidget(form->merge_box());
    first_choices->addWidget(form->index_box());
    first_choices->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    preview_button = named(new QPushButton("Vorschau aktualisieren"), "preview_button");
    connect(preview_button, &QPushButton::clicked, this, &Main::preview);
    buttons->addWidget(preview_button);
    buttons->addWidget(run->run_button);
    auto* court_choice = new QHBoxLayout;
    court_choice->addWidget(form->court_names_box());
    auto* recognition_choice = new QHBoxLayout;
    recognition_choice->addWidget(form->recognition_box());
    recognition_choice->addStretch();

    auto* rows = new QVBoxLayout;
    rows->setSpacing(row_gap);
    rows->addLayout(new WrappingRow(first_choices, buttons, row_gap));
    rows->addLayout(new WrappingRow(court_choice, recognition_choice, row_gap));
    return rows;
}

// The status line and the progress share a row, so that the form above keeps its
// height on a laptop screen. The bar's width does not follow the status text.
QLayout* Main::progress_row() {
    auto* row = new QHBoxLayout;
    row->setSpacing(row_gap);
    row->addWidget(status, 1);
    row->addWidget(run->progress, 1);
    row->addWidget(run->progress_text);
    // "Abbrechen" stands beside the progress it ends and keeps its place while hidden, so
    // that nothing moves when a run starts, and the run row does not wrap for it.
    QSizePolicy stop_policy = run->stop_button->sizePolicy();
    stop_policy.setRetainSizeWhenHidden(true);
    run->stop_button->setSizePolicy(stop_policy);
    row->addWidget(run->stop_button);
    return row;
}

Settings Main::settings() const {
    return settings_with(stored_settings, form->values());
}

void Main::learn_names(const Options& values) {
    if (!reporter)
        return;
    KnownNames& names = reporter->known_names();
    names.add_folder(form->folder());
    const QStringList& files = attachments->files();
    names.add_files(files);
    names.add_files(copy_names(numbering_options(values), files));
}

void Main::store_automatic_reports(bool on) {
    stored_settings[automatic_reports_key] = on;
    save_settings(settings());
}

void Main::apply_template(const Options& values) {
    form->set_values(values);
    // Also when the start number stayed the same and its change signal did not come.
    attachments->number_from(values.start_no);
    preview_refresh->start();
}

void Main::mark_first_step() {
    const bool no_folder = !QFileInfo(form->folder()).isDir();
    QPushButton* choose = form->choose_folder_button();
    for (auto [button, lead] : {std::pair{choose, no_folder}, {run->run_button, !no_folder}}) {
        button->setProperty("lead", lead);
        // Property rules of the style sheet apply when the button is polished anew.
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
    if (no_folder)
        choose->setFocus();
}

void Main::name_copies() {
    attachments->name_copies_as(numbering_options(form->values()));
}

// The preview gets copies of the folder, the order and the settings of this moment. A
// refresh still waiting would only show the same again.
void Main::load_preview() {
    preview_refresh->stop();
    preview_dock->show_set(form->folder(), attachments->files(), form->values());
}

void Main::reckon_filing_size() {
    filing_size->show_for(form->folder(), attachments->files(), form->values());
}

void Main::copy_index() {
    const QString folder = form->folder();
    const QStringList& files = attachments->files();
    index_wanted = !sources->knows(folder, files);
    if (index_wanted) {
        sources->take(folder, files);
        return;
    }
    std::vector<std::optional<int>> page_counts;
    for (const QString& name : files) {
        const FileFacts* facts = sources->facts(name);
        page_counts.push_back(facts->opens ? std::optional<int>(facts->page_count())
                                           : std::nullopt);
    }
    const AttachmentIndex index =
        listed_index(numbering_options(form->values()), folder, files, page_counts);
    if (index.rows.empty()) {
        status->setText("Die Liste enthält keine lesbare PDF-Datei.");
        return;
    }
    auto* data = new QMimeData;
    data->setHtml(index_as_html(index));
    data->setText(index_as_tab_separated(index));
    QGuiApplication::clipboard()->setMimeData(data);
    status->setText(QStringLiteral("Anlagenverzeichnis mit %1 in die Zwischenablage kopiert.")
                        .arg(index.rows.size() == 1
                                 ? QStringLiteral("einer Anlage")
                                 : QStringLiteral("%1 Anlagen").arg(index.rows.size())));
}

void Main::preview() {
    if (attachments->files().isEmpty()) {
        prompts().warning(this, APP, "Bitte zuerst einen Ordner mit PDFs auswählen.");
        return;
    }
    refresh_preview();
    status->setText("Vorschau aktualisiert.");
}

void Main::on_sources_changed() {
    if (index_wanted)
        copy_index();
}

void Main::refresh_preview() {
    preview_refresh->stop();
    if (!attachments->files().isEmpty())
        preview_dock->refresh_set(form->folder(), attachments->files(), form->values());
}

void Main::balance_preview() {
    if (!preview_dock)
        return;
    // A third of the width: the page fits the dock's height at that width, and the form
    // and the list keep room side by side.
    const int share = std::max(preview_dock->minimumWidth(), int(width() * 0.33));
    resizeDocks({preview_dock}, {share}, Qt::Horizontal);
}

void Main::show_about() {
    // The folder of settings.json and error.log moves to the user's data folder when the
    // program's own folder is read-only, so the box says where it is. The licences are
    // named because the program passes the libraries on.
    prompts().about(
        this, "Über Lumarek",
        QStringLiteral("<b>%1</b><br>Version %2<br><br>PDFs mit Kopf- oder "
                       "Fußzeilen nummerieren.<br><br>© Korvath. Lizenz: GNU AGPL, Version 3 "
                       "oder neuer (AGPL-3.0-or-later).<br><br>Enthaltene Komponenten: Qt "
                       "(LGPL-3), MuPDF (AGPL-3), nlohmann/json (MIT), ICU (Unicode-Lizenz), "
                       "libcurl (curl-Lizenz).<br><br>Einstellungen und Fehlerprotokoll: %3")
            .arg(APP, app_version(), app_dir().toHtmlEscaped()));
}

void Main::closeEvent(QCloseEvent* event) {
    // A run still waiting for the files' facts has written nothing: closing drops it, as
    // "Abbrechen" would, rather than start a run that the window's end stops half-way.
    run->drop_waiting_run();
    save_settings(settings());
    QMainWindow::closeEvent(event);
}

void Main::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    balance_preview();
}

} // namespace lumarek
