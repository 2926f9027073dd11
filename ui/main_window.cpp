/*
 * Builds the main window in code, fills it from the stored settings and reads it back into a
 * settings object. The constructor creates each input with its value and then calls the row or
 * group builder that places it, so a builder counts on its member pointers being set already. The
 * folder's files are loaded last, once the form and the preview dock are in place. settings() is
 * the way back: it gathers the inputs into FormValues and lays them over `s`, the object loaded at
 * the start, and closeEvent saves the result.
 */
#include "ui/main_window.h"

#include "app/constants.h"
#include "app/form_values.h"
#include "app/paths.h"
#include "app/settings_file.h"
#include "app/unhandled_error.h"
#include "engine/option_table.h"
#include "engine/worker.h"
#include "ui/eliding_combo_box.h"
#include "ui/step_control.h"
#include "ui/user_prompts.h"
#include "ui/wrapping_row.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace lumarek {

namespace {

// Hands back the widget in its own type, so that creating, naming and assigning to a member fit in
// one expression: a named QSpinBox is still a QSpinBox* and needs no cast.
template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

// Assistive technology finds a buddy label only beside its field; a spin box inside a
// step control carries the label's words as its name instead.
void name_after(const QLabel* label, QWidget* field) {
    QString name = label->text();
    // Drops the label's closing colon, so that "Startnummer:" gives the name "Startnummer". The
    // last character goes whatever it is, so a label passed here has to end in a colon.
    name.chop(1);
    field->setAccessibleName(name);
}

// Selectors may get narrower than their longest item and then show what fits.
constexpr int selector_min_chars = 10;
constexpr int selector_max_chars = 30;

// Builds a drop-down from a table of the engine's texts. The items' texts double as their values:
// settings() reads the choice back with currentText(), so the form and the settings have to use
// the same spelling.
QComboBox* selector(std::span<const std::string_view> items, const QString& current) {
    auto* box = new ElidingComboBox(selector_min_chars, selector_max_chars);
    // A string_view carries its length and need not end in a null byte, so the size is passed
    // along with the pointer.
    for (std::string_view item : items)
        box->addItem(QString::fromUtf8(item.data(), qsizetype(item.size())));
    // findText gives -1 for a text that is not among the items. That index clears the selection,
    // and currentText() is then empty.
    box->setCurrentIndex(box->findText(current));
    return box;
}

QSpinBox* whole_number_field(int value) {
    auto* box = new QSpinBox;
    // The range has to precede the value: a new QSpinBox runs from 0 to 99 and would cut a start
    // number of 150 down to 99. A value outside the new range is clamped to its nearer end.
    box->setRange(number_min, number_max);
    box->setSingleStep(1);
    box->setAccelerated(true);
    box->setValue(value);
    return box;
}

QDoubleSpinBox* decimal_field(int decimals, double min, double max, double step, bool accelerated,
                              double value) {
    auto* box = new QDoubleSpinBox;
    // Decimals first: setting them later would round the range and the value again.
    box->setDecimals(decimals);
    // A new QDoubleSpinBox ends at 99.99, so the range too has to be in place before the value,
    // which would otherwise be clamped to the old limits.
    box->setRange(min, max);
    box->setSingleStep(step);
    // With acceleration the value runs faster the longer an arrow is held down. The margins use
    // it, the font size does not.
    box->setAccelerated(accelerated);
    box->setValue(value);
    return box;
}

// Between the form's rows, and between the groups of a row that wraps.
constexpr int row_gap = 10;

QDoubleSpinBox* margin_field(double value) {
    auto* box =
        decimal_field(margin_decimals, margin_min_mm, margin_max_mm, margin_step_mm, true, value);
    // The unit is display only: value() still returns the plain number, which settings() takes
    // over as millimetres.
    box->setSuffix(" mm");
    return box;
}

} // namespace

// The order of the steps matters: load_settings() comes before the values are taken from it, each
// input before the builder that places it, and the widgets before load_files().
Main::Main() {
    // Kept for the window's lifetime, since settings() uses it as the base under the form's
    // values.
    s = load_settings();

    setWindowTitle(APP);
    resize(1480, 860);
    setMinimumSize(1100, 700);

    build_menu();

    const FormValues values = form_values(s);
    auto* form = new QWidget;
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(22, 20, 22, 20);
    layout->setSpacing(row_gap);

    layout->addWidget(named(new QLabel("PDFs automatisch nummerieren"), "title"));

    folder = named(new QLineEdit(values.folder), "folder");
    layout->addLayout(folder_row());

    prefix = named(new QLineEdit(values.prefix), "prefix");
    sep = named(selector(separator_names, values.separator), "sep");
    start = named(whole_number_field(values.start_no), "start");
    pos = named(selector(position_names, values.position), "pos");
    fs = named(
        decimal_field(font_size_decimals, font_size_min, font_size_max, 1, false, values.font_size),
        "fs");
    margin_x = named(margin_field(values.margin_x_mm), "margin_x");
    margin_y = named(margin_field(values.margin_y_mm), "margin_y");
    layout->addWidget(label_group());
    // Connected only now that the start number holds its value, so that building the
    // form never renumbers the list.
    connect(start, &QSpinBox::valueChanged, this, &Main::refresh);

    page_numbering = named(new QCheckBox("Seitennummern aktivieren"), "page_numbering");
    page_numbering->setChecked(values.page_numbering);
    page_start = named(whole_number_field(values.page_start_no), "page_start");
    page_mode = named(selector(page_number_modes, values.page_number_mode), "page_mode");
    page_pos = named(selector(position_names, values.page_position), "page_pos");
    layout->addWidget(page_number_group());

    layout->addLayout(template_row());
    // Has to follow template_row(), which creates the template drop-down.
    refresh_templates();

    // A label with a buddy reads a single "&" as a shortcut marker: "&&" shows as "&".
    auto* list_label = new QLabel("Reihenfolge der PDFs – per Drag && Drop verschieben:");
    layout->addWidget(list_label);
    list = named(new QListWidget, "list");
    list_label->setBuddy(list);
    // Gives assistive technology a short name in place of the visible label, which also carries
    // the hint about dragging.
    list->setAccessibleName("Reihenfolge der PDFs");
    list->setDragDropMode(QAbstractItemView::InternalMove);
    list->setDefaultDropAction(Qt::MoveAction);
    // A drag moves the rows inside the widget itself, so the model's rowsMoved signal is what
    // tells sync_files() of the new order.
    connect(list->model(), &QAbstractItemModel::rowsMoved, this, &Main::sync_files);
    // The stretch of 1 gives the list the form's spare height; the other rows are added without
    // one.
    layout->addWidget(list, 1);
    layout->addLayout(list_button_row());

    merge = named(new QCheckBox("Zusätzlich alle PDFs zusammenführen"), "merge");
    merge->setChecked(values.merge);
    layout->addLayout(action_row());

    progress = named(new QProgressBar, "progress");
    progress->setAccessibleName("Fortschritt");
    layout->addWidget(progress);
    status = named(new QLabel("Bereit."), "muted");
    layout->addWidget(status);
    // Where a substitute font makes the form larger than the window's minimum size, it
    // scrolls rather than squeezing its rows into each other.
    auto* central = new QScrollArea;
    central->setFrameShape(QFrame::NoFrame);
    // Lets the form grow with the window. Without it the form would keep its preferred size, and
    // the list would get none of the extra height.
    central->setWidgetResizable(true);
    central->setWidget(form);
    setCentralWidget(central);

    build_preview_dock();

    // A stored path that no longer names a folder, because it was deleted or its drive is gone, is
    // passed over without an error, and the user can choose another one.
    if (QFileInfo(folder->text()).isDir()) {
        // An unreadable folder must not keep the application from starting: the list
        // stays empty and the error is reported.
        try {
            load_files();
        } catch (...) {
            // current_exception() has to be called inside the handler, where the caught exception
            // is still the current one. It passes on an exception of whatever type.
            handle_unhandled_error(std::current_exception());
        }
    }
}

// Defined here, where the worker's header is included: the window's header only declares Worker,
// and unique_ptr needs the complete type to delete it.
Main::~Main() = default;

// The menu owns its actions and each one calls a slot of this window, so no pointer to them is
// kept.
void Main::build_menu() {
    QMenu* help = menuBar()->addMenu("Hilfe");
    help->addAction("Nach Updates suchen…", this, &Main::check_update);
    help->addSeparator();
    help->addAction("Fehlerbericht senden…", this, &Main::send_error_report);
    help->addSeparator();
    help->addAction("Über Lumarek", this, &Main::show_about);
}

QLayout* Main::folder_row() {
    auto* row = new QHBoxLayout;
    // The field shows the path but takes no typing; the button beside it leads to choose().
    folder->setReadOnly(true);
    folder->setAccessibleName("Quellordner");
    row->addWidget(folder, 1);
    auto* choose_button =
        new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), "Ordner auswählen…");
    connect(choose_button, &QPushButton::clicked, this, &Main::choose);
    row->addWidget(choose_button);
    return row;
}

// Lays seven labelled inputs out three to a line. Adding a widget to the grid makes the group its
// parent, so the members stay plain pointers that own nothing.
QGroupBox* Main::label_group() {
    auto* group = new QGroupBox("Kopfzeile / Fußzeile");
    auto* grid = new QGridLayout(group);
    struct Pair {
        const char* label;
        QWidget* field; // what the label names, for assistive technology
        QWidget* cell;
    };
    // For a spin box the cell is the step control built around it, while the label still belongs
    // to the spin box itself. For the other inputs field and cell are the same widget.
    const std::vector<Pair> pairs = {
        {"Präfix (optional):", prefix, prefix},
        {"Nach Präfix:", sep, sep},
        {"Startnummer:", start, step_control(start)},
        {"Position:", pos, pos},
        {"Schriftgröße:", fs, step_control(fs)},
        {"Rand horizontal:", margin_x, step_control(margin_x)},
        {"Rand vertikal:", margin_y, step_control(margin_y)},
    };
    for (int i = 0; i < int(pairs.size()); ++i) {
        // Each line of inputs takes two grid rows, labels above cells. For i = 4, the font size, 4
        // / 3 is 1, so its label is in row 2 and its cell in row 3, both in column 1.
        const int row = (i / 3) * 2;
        const int column = i % 3;
        auto* label = new QLabel(pairs[i].label);
        label->setBuddy(pairs[i].field);
        // A cell that differs from its field is a step control, which is the case where the buddy
        // label is not enough.
        if (pairs[i].cell != pairs[i].field)
            name_after(label, pairs[i].field);
        grid->addWidget(label, row, column);
        grid->addWidget(pairs[i].cell, row + 1, column);
    }
    // The first column gets half of the stretch, 2 of 4 parts, which gives the prefix text the
    // most room.
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    return group;
}

// The check box spans the whole first row, with the labels in row 1 and their inputs in row 2. The
// inputs stay usable while the box is unticked, and settings() reads them either way.
QGroupBox* Main::page_number_group() {
    auto* group = new QGroupBox("Seitennummern");
    auto* grid = new QGridLayout(group);
    grid->addWidget(page_numbering, 0, 0, 1, 3);
    const std::pair<const char*, QWidget*> labels[] = {
        {"Startnummer der Seiten:", page_start},
        {"Zählweise:", page_mode},
        {"Position der Seitennummer:", page_pos},
    };
    for (int column = 0; column < 3; ++column) {
        auto* label = new QLabel(labels[column].first);
        label->setBuddy(labels[column].second);
        // Of the three inputs only this one sits in a step control.
        if (labels[column].second == page_start)
            name_after(label, page_start);
        grid->addWidget(label, 1, column);
    }
    grid->addWidget(step_control(page_start), 2, 0);
    grid->addWidget(page_mode, 2, 1);
    grid->addWidget(page_pos, 2, 2);
    return group;
}

QLayout* Main::template_row() {
    auto* label = new QLabel("Nummerierungsvorlage:");
    auto* label_part = new QHBoxLayout;
    label_part->addWidget(label);
    // Created empty; refresh_templates() runs once this row is in the form.
    template_select =
        named(new ElidingComboBox(selector_min_chars, selector_max_chars), "template");
    label->setBuddy(template_select);
    // This drop-down never gets narrower than 210 pixels, however short the names in it are.
    template_select->setMinimumWidth(210);
    auto* controls = new QHBoxLayout;
    controls->addWidget(template_select);
    auto* load = new QPushButton("Laden");
    auto* save = new QPushButton("Speichern…");
    auto* remove = new QPushButton("Löschen");
    connect(load, &QPushButton::clicked, this, &Main::load_template);
    connect(save, &QPushButton::clicked, this, &Main::save_template);
    connect(remove, &QPushButton::clicked, this, &Main::delete_template);
    controls->addWidget(load);
    controls->addWidget(save);
    controls->addWidget(remove);
    controls->addStretch();
    return new WrappingRow(label_part, controls, row_gap);
}

QLayout* Main::list_button_row() {
    auto* row = new QHBoxLayout;
    auto* up = new QPushButton("Nach oben");
    auto* down = new QPushButton("Nach unten");
    auto* sort = new QPushButton("Neu sortieren");
    // The lambdas supply the direction, -1 towards the top and +1 towards the bottom, which the
    // clicked signal cannot carry.
    connect(up, &QPushButton::clicked, this, [this] { move(-1); });
    connect(down, &QPushButton::clicked, this, [this] { move(+1); });
    connect(sort, &QPushButton::clicked, this, &Main::resort);
    row->addWidget(up);
    row->addWidget(down);
    row->addWidget(sort);
    row->addStretch();
    return row;
}

QLayout* Main::action_row() {
    auto* merge_part = new QHBoxLayout;
    merge_part->addWidget(merge);
    auto* buttons = new QHBoxLayout;
    // The stretch in front pushes both buttons to the right edge of their part.
    buttons->addStretch();
    preview_button = named(new QPushButton("Vorschau aktualisieren"), "preview_button");
    connect(preview_button, &QPushButton::clicked, this, &Main::preview);
    buttons->addWidget(preview_button);
    run = named(new QPushButton("PDFs erstellen"), "accent");
    connect(run, &QPushButton::clicked, this, &Main::process);
    buttons->addWidget(run);
    return new WrappingRow(merge_part, buttons, row_gap);
}

// Changes neither `s` nor a file, so it can be called at any time after construction. The
// drop-downs are read as their visible text and the margins in millimetres.
Settings Main::settings() const {
    FormValues values;
    values.folder = folder->text();
    values.start_no = start->value();
    values.prefix = prefix->text();
    values.separator = sep->currentText();
    values.position = pos->currentText();
    values.font_size = fs->value();
    values.margin_x_mm = margin_x->value();
    values.margin_y_mm = margin_y->value();
    values.page_numbering = page_numbering->isChecked();
    values.page_start_no = page_start->value();
    values.page_number_mode = page_mode->currentText();
    values.page_position = page_pos->currentText();
    values.merge = merge->isChecked();
    return snapshot_of(s, values);
}

// The box shows rich text, so the path is escaped: a folder name with "&" or "<" would otherwise
// be read as markup. All three values go into one arg() call, which fills the places in a single
// pass, so a path that contains "%1" is left as it is.
void Main::show_about() {
    // The folder of settings.json and error.log moves to the user's data folder when the
    // program's own folder is read-only, so the box says where it is.
    prompts().about(this, "Über Lumarek",
                    QStringLiteral("<b>%1</b><br>Version %2<br><br>PDFs mit Kopf- oder "
                                   "Fußzeilen nummerieren.<br><br>© Korvath. Alle Rechte "
                                   "vorbehalten.<br><br>Einstellungen und Fehlerprotokoll: %3")
                        .arg(APP, app_version(), app_dir().toHtmlEscaped()));
}

void Main::closeEvent(QCloseEvent* event) {
    // Stores the form as it stands at closing, including values that were never used for a run.
    save_settings(settings());
    QMainWindow::closeEvent(event);
}

void Main::resizeEvent(QResizeEvent* event) {
    // The base goes first, so that balance_preview() works with the window's new size.
    QMainWindow::resizeEvent(event);
    balance_preview();
}

} // namespace lumarek
