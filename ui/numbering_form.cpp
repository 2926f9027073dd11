/*
 * Holds the inputs for the numbering and trades them with the rest of the program as one
 * FormValues. The constructor creates the inputs, places them through the row and group builders,
 * fills them with set_values() and only then connects the change signals. From there on an edit by
 * the user or a later set_values() call is announced by values_changed, and values() gives the
 * current state. A new input therefore needs a place in values(), set_values() and
 * report_changes() alike.
 */
#include "ui/numbering_form.h"

#include "engine/rules/option_table.h"
#include "ui/decimal_spin_box.h"
#include "ui/eliding_combo_box.h"
#include "ui/form_layout.h"
#include "ui/step_control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace lumarek {

namespace {

// Assistive technology finds a buddy label only beside its field; a spin box inside a
// step control carries the label's words as its name instead.
void name_after(const QLabel* label, QWidget* field) {
    QString name = label->text();
    // Takes off the label's closing colon, so that "Startnummer:" is read out as "Startnummer". A
    // label without a colon would lose its last letter.
    name.chop(1);
    field->setAccessibleName(name);
}

// Sets no choice of its own: Qt makes the first item added the current one, and select_text()
// changes that later. The item texts are also the values that values() returns.
QComboBox* selector(std::span<const std::string_view> items) {
    auto* box = new ElidingComboBox(selector_min_chars, selector_max_chars);
    for (std::string_view item : items)
        box->addItem(QString::fromUtf8(item.data(), qsizetype(item.size())));
    return box;
}

QSpinBox* whole_number_field() {
    auto* box = new QSpinBox;
    // The range is fixed here and the value follows in set_values(). In the reverse order a new
    // QSpinBox, which ends at 99, would cut larger numbers down.
    box->setRange(number_min, number_max);
    box->setSingleStep(1);
    box->setAccelerated(true);
    return box;
}

// The result is typed as the base class because setting, reading and connecting the value is all
// the form does with it afterwards.
QDoubleSpinBox* decimal_field(int decimals, double min, double max, double step, bool accelerated) {
    auto* box = new DecimalSpinBox;
    // Decimals first and the value last: decimals set later would round the range and
    // the value again.
    box->setDecimals(decimals);
    box->setRange(min, max);
    box->setSingleStep(step);
    box->setAccelerated(accelerated);
    return box;
}

QDoubleSpinBox* margin_field() {
    auto* box = decimal_field(margin_decimals, margin_min_mm, margin_max_mm, margin_step_mm, true);
    // Shown in the field only; value() returns the number without the unit.
    box->setSuffix(" mm");
    return box;
}

// Chooses the item that reads `text` and leaves the box alone when there is none. Setting the
// index to the -1 that findText returns then would empty the box, and values() would pass an empty
// text on.
void select_text(QComboBox* box, const QString& text) {
    const int found = box->findText(text);
    if (found >= 0)
        box->setCurrentIndex(found);
}

} // namespace

// The inputs have to exist before the builder that places them runs, and all of them before
// set_values(), which writes to each one without a null check.
NumberingForm::NumberingForm(const FormValues& values, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(row_gap);

    // Created without a parent, like most inputs here; the form becomes its parent when the row
    // joins the layout.
    folder_field = named(new QLineEdit, "folder");
    layout->addLayout(folder_row());

    prefix = named(new QLineEdit, "prefix");
    separator = named(selector(separator_names), "sep");
    start_number = named(whole_number_field(), "start");
    position = named(selector(position_names), "pos");
    font_size =
        named(decimal_field(font_size_decimals, font_size_min, font_size_max, 1, false), "fs");
    margin_x = named(margin_field(), "margin_x");
    margin_y = named(margin_field(), "margin_y");
    check_overlap = named(new QCheckBox("Überdeckung prüfen"), "check_overlap");
    check_overlap->setToolTip("Prüft jede Seite, ob die Beschriftung oder die Seitennummer "
                              "Text, Linien oder Bilder verdeckt, und nennt die Seiten.");
    shrink_content =
        named(new QCheckBox("Seiteninhalt verkleinern, wenn die Beschriftung Inhalt überdeckt"),
              "shrink_content");
    shrink_content->setToolTip("Verkleinert den Inhalt aller Seiten einer solchen Datei "
                               "gleichmäßig (höchstens auf 80 %), damit die Beschriftung frei "
                               "steht.");
    // Making room needs the check that finds the covered pages.
    connect(check_overlap, &QCheckBox::toggled, shrink_content, &QCheckBox::setEnabled);
    // Places the two overlap boxes as well, so they are created before this call.
    layout->addWidget(label_group());

    page_numbering = named(new QCheckBox("Seitennummern aktivieren"), "page_numbering");
    page_start_number = named(whole_number_field(), "page_start");
    page_mode = named(selector(page_number_modes), "page_mode");
    page_position = named(selector(position_names), "page_pos");
    layout->addWidget(page_number_group());

    // Owned by the form until the window places them, so that a form alone frees them too.
    merge = named(new QCheckBox("Zusätzlich alle PDFs zusammenführen", this), "merge");
    erv_file_names = named(new QCheckBox("Dateinamen für den elektronischen Rechtsverkehr", this),
                           "erv_file_names");
    erv_file_names->setToolTip("Benennt die Kopien nach Anlage und Dateiname so, wie das "
                               "besondere elektronische Anwaltspostfach sie annimmt.");
    attachment_index =
        named(new QCheckBox("Anlagenverzeichnis erstellen", this), "attachment_index");
    attachment_index->setToolTip("Schreibt „Anlagenverzeichnis.pdf“ in den Ausgabeordner und "
                                 "stellt das Verzeichnis der zusammengeführten PDF voran.");

    // Numbers outside a field's range are clamped here and unknown texts leave the first item
    // chosen, so values() can differ from what was passed in.
    set_values(values);
    // Connected only now that the controls hold their values, so that building the form
    // never renumbers the list or refreshes the preview.
    connect(start_number, &QSpinBox::valueChanged, this, &NumberingForm::start_number_changed);
    // Comes after the start number's own connection. Qt calls slots in the order they were
    // connected, so a changed start number sends start_number_changed first and values_changed
    // second.
    report_changes();
}

// Joins the change signals of all inputs into one, which does not say which input changed; a
// listener calls values() for the whole state.
void NumberingForm::report_changes() {
    // textChanged also fires when the program sets the text, which textEdited does not. The folder
    // field is read-only and changes in no other way.
    for (QLineEdit* field : {folder_field, prefix})
        connect(field, &QLineEdit::textChanged, this, &NumberingForm::values_changed);
    for (QComboBox* box : {separator, position, page_mode, page_position})
        connect(box, &QComboBox::currentIndexChanged, this, &NumberingForm::values_changed);
    for (QSpinBox* box : {start_number, page_start_number})
        connect(box, &QSpinBox::valueChanged, this, &NumberingForm::values_changed);
    for (QDoubleSpinBox* box : {font_size, margin_x, margin_y})
        connect(box, &QDoubleSpinBox::valueChanged, this, &NumberingForm::values_changed);
    for (QCheckBox* box :
         {page_numbering, merge, erv_file_names, attachment_index, check_overlap, shrink_content})
        connect(box, &QCheckBox::toggled, this, &NumberingForm::values_changed);
}

QLayout* NumberingForm::folder_row() {
    auto* row = new QHBoxLayout;
    // Nothing can be typed here, but setText() still works, which is how set_values() and
    // set_folder() fill the field.
    folder_field->setReadOnly(true);
    folder_field->setAccessibleName("Quellordner");
    folder_field->setToolTip("Der Ordner wird über „Ordner auswählen…“ gewählt.");
    row->addWidget(folder_field, 1);
    auto* choose_button =
        new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), "Ordner auswählen…");
    // The form only reports the click. Whoever listens picks the folder and hands it back through
    // set_folder().
    connect(choose_button, &QPushButton::clicked, this, &NumberingForm::choose_folder_clicked);
    row->addWidget(choose_button);
    return row;
}

QGroupBox* NumberingForm::label_group() {
    auto* group = new QGroupBox("Kopfzeile / Fußzeile");
    auto* grid = new QGridLayout(group);
    struct Pair {
        const char* label;
        QWidget* field; // what the label names, for assistive technology
        QWidget* cell;
    };
    // Spin boxes are placed inside a step control, so their cell differs from the field the label
    // names; the other inputs are their own cell.
    const std::vector<Pair> pairs = {
        {"Präfix (optional):", prefix, prefix},
        {"Nach Präfix:", separator, separator},
        {"Startnummer:", start_number, step_control(start_number)},
        {"Position:", position, position},
        {"Schriftgröße:", font_size, step_control(font_size)},
        {"Rand horizontal:", margin_x, step_control(margin_x)},
        {"Rand vertikal:", margin_y, step_control(margin_y)},
    };
    for (int i = 0; i < int(pairs.size()); ++i) {
        // Labels take the even grid rows and cells the odd ones. The seventh pair, i = 6, has its
        // label in row 4 and its cell in row 5, column 0. An eighth would put its cell in row 5,
        // column 1, where check_overlap sits.
        const int row = (i / 3) * 2;
        const int column = i % 3;
        auto* label = new QLabel(pairs[i].label);
        label->setBuddy(pairs[i].field);
        // True for the spin boxes only, whose wrapping keeps assistive technology from finding the
        // label.
        if (pairs[i].cell != pairs[i].field)
            name_after(label, pairs[i].field);
        grid->addWidget(label, row, column);
        grid->addWidget(pairs[i].cell, row + 1, column);
    }
    // Beside the last margin, which leaves the rest of its row free; the long one below,
    // across the group, so that the form stays narrow enough for a laptop screen.
    grid->addWidget(check_overlap, 5, 1, 1, 2);
    // Row 6 is the first one below the pairs, whose last cell is in row 5.
    grid->addWidget(shrink_content, 6, 0, 1, 3);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    return group;
}

// Uses three grid rows: the check box across all columns, then the labels, then the inputs.
// Unticking the box disables none of them, so their values stay in place for when it is ticked
// again.
QGroupBox* NumberingForm::page_number_group() {
    auto* group = new QGroupBox("Seitennummern");
    auto* grid = new QGridLayout(group);
    grid->addWidget(page_numbering, 0, 0, 1, 3);
    const std::pair<const char*, QWidget*> labels[] = {
        {"Startnummer der Seiten:", page_start_number},
        {"Zählweise:", page_mode},
        {"Position der Seitennummer:", page_position},
    };
    for (int column = 0; column < 3; ++column) {
        auto* label = new QLabel(labels[column].first);
        label->setBuddy(labels[column].second);
        // The only input of this group that is wrapped in a step control, so the only one that
        // needs the name.
        if (labels[column].second == page_start_number)
            name_after(label, page_start_number);
        grid->addWidget(label, 1, column);
    }
    grid->addWidget(step_control(page_start_number), 2, 0);
    grid->addWidget(page_mode, 2, 1);
    grid->addWidget(page_position, 2, 2);
    return group;
}

// Reads the inputs afresh on each call and keeps no copy, so the result always matches what the
// form shows.
FormValues NumberingForm::values() const {
    FormValues values;
    values.folder = folder_field->text();
    values.start_no = start_number->value();
    values.prefix = prefix->text();
    values.separator = separator->currentText();
    values.position = position->currentText();
    values.font_size = font_size->value();
    values.margin_x_mm = margin_x->value();
    values.margin_y_mm = margin_y->value();
    values.page_numbering = page_numbering->isChecked();
    values.page_start_no = page_start_number->value();
    values.page_number_mode = page_mode->currentText();
    values.page_position = page_position->currentText();
    values.merge = merge->isChecked();
    values.erv_file_names = erv_file_names->isChecked();
    values.attachment_index = attachment_index->isChecked();
    values.check_overlap = check_overlap->isChecked();
    // A disabled check box keeps its tick, so this can be true while check_overlap is false.
    values.shrink_content = shrink_content->isChecked();
    return values;
}

// Signals are not blocked. Once the form is built, each input whose value really changes sends
// values_changed by itself: a new prefix and a new font size make two signals. A slot called
// directly at the first one finds the inputs further down still holding their old values.
void NumberingForm::set_values(const FormValues& values) {
    folder_field->setText(values.folder);
    start_number->setValue(values.start_no);
    prefix->setText(values.prefix);
    select_text(separator, values.separator);
    select_text(position, values.position);
    font_size->setValue(values.font_size);
    margin_x->setValue(values.margin_x_mm);
    margin_y->setValue(values.margin_y_mm);
    page_numbering->setChecked(values.page_numbering);
    page_start_number->setValue(values.page_start_no);
    select_text(page_mode, values.page_number_mode);
    select_text(page_position, values.page_position);
    merge->setChecked(values.merge);
    erv_file_names->setChecked(values.erv_file_names);
    attachment_index->setChecked(values.attachment_index);
    check_overlap->setChecked(values.check_overlap);
    shrink_content->setChecked(values.shrink_content);
    // Set by hand because toggled fires only on a change. A new check box starts unticked, so
    // setting it to false sends nothing, and shrink_content would stay enabled.
    shrink_content->setEnabled(values.check_overlap);
}

QString NumberingForm::folder() const {
    return folder_field->text();
}

// Sends values_changed if the path differs from the one shown. It neither checks that the folder
// exists nor lists its files.
void NumberingForm::set_folder(const QString& folder) {
    folder_field->setText(folder);
}

} // namespace lumarek
