/*
 * Builds the controls for the numbering options and carries values between them and an Options
 * object. The constructor binds each control to its option; the layout functions, the accessors
 * and set_values find it again through that list, so binding has to come first. The type of an
 * option's member decides how its control is read and filled. Change signals are connected once
 * the initial values are in place: from then on an edit leads to values_changed, and a number
 * field held at a bound also sends a message, which is reported as outdated when its value moves
 * on.
 */
#include "ui/form/numbering_form.h"

#include "engine/base/overloaded.h"
#include "engine/rules/option_table.h"
#include "ui/widgets/clamping_spin_box.h"
#include "ui/widgets/decimal_spin_box.h"
#include "ui/widgets/eliding_combo_box.h"
#include "ui/widgets/form_layout.h"
#include "ui/widgets/step_control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace lumarek {

namespace {

// Assistive technology finds a buddy label only beside its field; a spin box inside a
// step control carries the label's words as its name instead.
void name_after(const QLabel* label, QWidget* field) {
    // Drops the closing colon, so "Startnummer:" becomes the name "Startnummer". A label passed
    // here without a colon would lose its last letter.
    QString name = label->text();
    name.chop(1);
    field->setAccessibleName(name);
}

QString text_of(std::string_view text) {
    // The size is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The entries are the option's own values in the order of its choices: read_control stores the
// shown text and select_text looks it up again, so a reworded entry would no longer match a stored
// value.
QComboBox* selector(const OptionKey& option) {
    auto* box = new ElidingComboBox(selector_min_chars, selector_max_chars);
    for (std::string_view item : option.choices)
        box->addItem(text_of(item));
    return box;
}

QSpinBox* whole_number_field(const OptionKey& option) {
    auto* box = new ClampingSpinBox;
    // A spin box starts out with the range 0 to 99, so the range has to be in place before
    // set_values fills the field: a number of 150 would otherwise be cut to 99.
    box->setRange(int(option.min), int(option.max));
    box->setSingleStep(1);
    box->setAccelerated(true);
    // The largest number stays whole in the field however narrow the column gets.
    box->setMinimumWidth(box->minimumSizeHint().width());
    return box;
}

// Gives the box no value of its own; set_values does so later, when decimals and range are final.
// The value is rounded to the option's decimals: with one decimal, 2.54 is shown and read back as
// 2.5.
QDoubleSpinBox* decimal_field(const OptionKey& option, double step, bool accelerated) {
    auto* box = new DecimalSpinBox;
    // Decimals first and the value last: decimals set later would round the range and
    // the value again.
    box->setDecimals(option.decimals);
    box->setRange(option.min, option.max);
    box->setSingleStep(step);
    box->setAccelerated(accelerated);
    return box;
}

QDoubleSpinBox* margin_field(const OptionKey& option) {
    auto* box = decimal_field(option, 0.5, true);
    // The suffix belongs to the displayed text only; value() still gives the bare number of
    // millimetres.
    box->setSuffix(" mm");
    return box;
}

// Without a parent the box belongs to nobody until a layout places it in its group.
QCheckBox* check_box(const OptionKey& option, QWidget* parent = nullptr) {
    return new QCheckBox(text_of(option.label), parent);
}

void select_text(QComboBox* box, const QString& text) {
    // The match is exact and case-sensitive. A text that is not among the entries leaves the
    // selection as it was, which in a newly filled box is the first entry.
    const int found = box->findText(text);
    if (found >= 0)
        box->setCurrentIndex(found);
}

// The control's value into its member of `values`.
void read_control(const QWidget* control, const OptionKey& option, Options& values) {
    // Exactly one branch runs, chosen by the type of the member pointer. The casts are used
    // unchecked, so the constructor has to bind a fitting control: a spin box for int, a double
    // spin box for double, a check box for both kinds of flag, and a combo box or line edit for
    // text. InPoints members take nothing from a control.
    std::visit(Overloaded{
                   [&](std::string Options::*text) {
                       if (const auto* box = qobject_cast<const QComboBox*>(control))
                           values.*text = box->currentText().toStdString();
                       else
                           values.*text =
                               qobject_cast<const QLineEdit*>(control)->text().toStdString();
                   },
                   [&](int Options::*whole) {
                       values.*whole = qobject_cast<const QSpinBox*>(control)->value();
                   },
                   [&](double Options::*decimal) {
                       values.*decimal = qobject_cast<const QDoubleSpinBox*>(control)->value();
                   },
                   [&](bool Options::*flag) {
                       values.*flag = qobject_cast<const QCheckBox*>(control)->isChecked();
                   },
                   [&](bool Switches::*flag) {
                       values.*flag = qobject_cast<const QCheckBox*>(control)->isChecked();
                   },
                   [](InPoints) {},
               },
               option.member);
}

// The member of `values` into its control.
void show_in_control(QWidget* control, const OptionKey& option, const Options& values) {
    // The counterpart of read_control, with the same pairing of member type and control. A number
    // outside the field's range is not refused but shown as the nearest bound, so values() can
    // give back something other than what was set.
    std::visit(
        Overloaded{
            [&](std::string Options::*text) {
                const QString shown = QString::fromStdString(values.*text);
                if (auto* box = qobject_cast<QComboBox*>(control))
                    select_text(box, shown);
                else
                    qobject_cast<QLineEdit*>(control)->setText(shown);
            },
            [&](int Options::*whole) { qobject_cast<QSpinBox*>(control)->setValue(values.*whole); },
            [&](double Options::*decimal) {
                qobject_cast<QDoubleSpinBox*>(control)->setValue(values.*decimal);
            },
            [&](bool Options::*flag) {
                qobject_cast<QCheckBox*>(control)->setChecked(values.*flag);
            },
            [&](bool Switches::*flag) {
                qobject_cast<QCheckBox*>(control)->setChecked(values.*flag);
            },
            [](InPoints) {},
        },
        option.member);
}

} // namespace

// Keeps the address of the option, not a copy, so an option must outlive the form. Returning the
// control under its own type lets the caller go on setting it up in the same expression.
template <typename W> W* NumberingForm::bind(const OptionKey& option, W* control) {
    bindings.push_back({&option, control});
    return control;
}

// Options are compared by address: an equal copy of an OptionKey finds nothing. The result is also
// null when the control is not of the type asked for, which is why callers that only place a
// control ask for a plain QWidget.
template <typename W> W* NumberingForm::control(const OptionKey& option) const {
    for (const Binding& binding : bindings)
        if (binding.option == &option)
            return qobject_cast<W*>(binding.control);
    // Not an error for set_values, which skips options the form has no control for.
    return nullptr;
}

NumberingForm::NumberingForm(const Options& values, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(row_gap);

    // Bound before folder_row is called, since that function fetches the field through control();
    // the two groups below depend on the same order.
    bind(option::folder, named(new QLineEdit, "folder"));
    layout->addLayout(folder_row());

    bind(option::prefix, named(new QLineEdit, "prefix"));
    bind(option::separator, named(selector(option::separator), "sep"));
    bind(option::start_no, named(whole_number_field(option::start_no), "start"));
    bind(option::position, named(selector(option::position), "pos"));
    bind(option::font_size, named(decimal_field(option::font_size, 1, false), "fs"));
    bind(option::margin_x_mm, named(margin_field(option::margin_x_mm), "margin_x"));
    bind(option::margin_y_mm, named(margin_field(option::margin_y_mm), "margin_y"));
    auto* check_overlap =
        bind(option::check_overlap, named(check_box(option::check_overlap), "check_overlap"));
    check_overlap->setToolTip("Prüft jede Seite, ob die Beschriftung oder die Seitennummer "
                              "Text, Linien oder Bilder verdeckt, und nennt die Seiten.");
    auto* shrink_content =
        bind(option::shrink_content, named(check_box(option::shrink_content), "shrink_content"));
    shrink_content->setToolTip("Verkleinert den Inhalt aller Seiten einer solchen Datei "
                               "gleichmäßig (höchstens auf 80 %), damit die Beschriftung frei "
                               "steht.");
    bind(option::label_background, named(check_box(option::label_background), "label_background"))
        ->setToolTip("Legt ein weißes Feld mit 1 mm Rand unter Beschriftung und "
                     "Seitennummer, damit sie auf Fotos und dunklen Scans lesbar bleiben.");
    // Making room needs the check that finds the covered pages.
    connect(check_overlap, &QCheckBox::toggled, shrink_content, &QCheckBox::setEnabled);
    // Adding the group to the layout also makes the form its parent, and with it the owner of the
    // controls inside.
    layout->addWidget(label_group());

    bind(option::page_numbering, named(check_box(option::page_numbering), "page_numbering"));
    bind(option::page_start_no, named(whole_number_field(option::page_start_no), "page_start"));
    bind(option::page_number_mode, named(selector(option::page_number_mode), "page_mode"));
    bind(option::page_position, named(selector(option::page_position), "page_pos"));
    layout->addWidget(page_number_group());

    // Owned by the form until the window places them, so that a form alone frees them too.
    bind(option::merge, named(check_box(option::merge, this), "merge"));
    bind(option::erv_file_names, named(check_box(option::erv_file_names, this), "erv_file_names"))
        ->setToolTip("Benennt die Kopien nach Anlage und Dateiname so, wie das "
                     "besondere elektronische Anwaltspostfach sie annimmt.");
    bind(option::attachment_index,
         named(check_box(option::attachment_index, this), "attachment_index"))
        ->setToolTip("Schreibt „Anlagenverzeichnis.pdf“ in den Ausgabeordner und "
                     "stellt das Verzeichnis der zusammengeführten PDF voran.");
    bind(option::recognize_text, named(check_box(option::recognize_text, this), "recognize_text"))
        ->setToolTip("Ergänzt auf Seiten ohne Textebene (Scans) einen unsichtbaren Text, damit "
                     "sie sich durchsuchen und kopieren lassen. Die Erkennung läuft nur auf "
                     "diesem Rechner.");
    bind(option::reduce_photos, named(check_box(option::reduce_photos, this), "reduce_photos"))
        ->setToolTip("Speichert Fotos und andere Bilder mit höchstens 200 dpi auf ihrer Seite "
                     "(JPEG), damit die Einreichung in eine Nachricht passt. PDFs bleiben, "
                     "wie sie sind.");

    auto* split_messages = bind(option::split_messages,
                                named(check_box(option::split_messages, this), "split_messages"));
    split_messages->setToolTip("Verteilt die Kopien in Nummernfolge auf Ordner „Nachricht 1“, "
                               "„Nachricht 2“, …, jeder höchstens so groß wie angegeben und mit "
                               "höchstens 1.000 Dateien, wie es das Gericht je Nachricht annimmt.");
    auto* message_limit =
        bind(option::message_limit_mb,
             named(whole_number_field(option::message_limit_mb), "message_limit_mb"));
    // whole_number_field takes no parent, so the field is handed to the form here, as the check
    // boxes above are on creation.
    message_limit->setParent(this);
    message_limit->setSuffix(" MB");
    // No label of this form has the field as its buddy, so it carries the option's label as its
    // name.
    message_limit->setAccessibleName(QString::fromUtf8(
        option::message_limit_mb.label.data(), qsizetype(option::message_limit_mb.label.size())));
    // Measured again because whole_number_field set the minimum width before there was a suffix;
    // the size hint counts " MB" in.
    message_limit->setMinimumWidth(message_limit->sizeHint().width());
    message_limit->setToolTip("Höchstens so viel je Nachricht; das Gericht nimmt 200 MB mit dem "
                              "Schriftsatz an.");
    // Covers later clicks only; set_values sets the enabled state for the values it shows.
    connect(split_messages, &QCheckBox::toggled, message_limit, &QWidget::setEnabled);

    set_values(values);
    // Connected only now that the controls hold their values, so that building the form
    // never renumbers the list or refreshes the preview.
    connect(control<QSpinBox>(option::start_no), &QSpinBox::valueChanged, this,
            &NumberingForm::start_number_changed);
    // Comes after the connection above, and slots run in the order they were connected: a new
    // start number is announced by start_number_changed before values_changed.
    report_changes();
}

namespace {

// The field's name in a message: its label without the unit.
QString field_name(const OptionKey& option) {
    // A label such as "Rand in mm" gives "Rand" here and " mm" from field_unit, so that a message
    // can put the unit behind the number: "Rand: höchstens 50 mm".
    return text_of(option.label).remove(QStringLiteral(" in mm"));
}

QString field_unit(const OptionKey& option) {
    return text_of(option.label).endsWith(QStringLiteral(" in mm")) ? QStringLiteral(" mm")
                                                                    : QString();
}

// Writes 0.5 as "0,5" and 1000 as "1000", without the dot that German grouping would put in.
QString german_number(double value) {
    QLocale german(QLocale::German);
    german.setNumberOptions(QLocale::OmitGroupSeparator);
    return german.toString(value);
}

} // namespace

void NumberingForm::mark_label_text(const QString& reason) {
    auto* field = control<QLineEdit>(option::prefix);
    // An empty reason takes away both the red border and the tooltip, so the same call marks the
    // field and clears it.
    field->setStyleSheet(reason.isEmpty() ? QString()
                                          : QStringLiteral("QLineEdit { border: 2px solid "
                                                           "#b00020; border-radius: 4px; }"));
    field->setToolTip(reason);
}

// To be called once, as a second call would connect everything twice. The clamp handlers are
// connected in the first loop and values_changed in the second, so an outdated clamp message is
// announced before the change that outdated it.
void NumberingForm::report_changes() {
    for (const Binding& binding : bindings) {
        const OptionKey& option = *binding.option;
        if (option.type() == OptionType::Integer || option.type() == OptionType::Number)
            binding.control->setToolTip(
                QStringLiteral("Erlaubt: %1 bis %2%3")
                    .arg(german_number(option.min), german_number(option.max), field_unit(option)));
        QWidget* control = binding.control;
        // Capturing option by reference is sound beyond the loop: it refers to the bound OptionKey
        // itself, not to the loop's variable. A bound at or below the minimum reads "mindestens",
        // any other "höchstens"; for a range of 0 to 50, a clamp at 50 gives "höchstens 50".
        const auto report_clamped = [this, &option, control](double bound) {
            clamp_message = QStringLiteral("%1: %2 %3%4")
                                .arg(field_name(option),
                                     bound <= option.min ? QStringLiteral("mindestens")
                                                         : QStringLiteral("höchstens"),
                                     german_number(bound), field_unit(option));
            // One clamp is remembered for the whole form; a clamp in another field replaces it,
            // and the earlier message is then no longer reported as outdated.
            clamped_control = control;
            clamped_value = bound;
            emit value_clamped(clamp_message);
        };
        // Ignores changes in other fields, and a change to the bound itself, which may be part of
        // the clamping. After a clamp at 50, a change to 50 keeps the message and one to 49.5 ends
        // it.
        const auto outdate_clamp = [this, control](double value) {
            if (control != clamped_control || value == clamped_value)
                return;
            // Cleared before the signal goes out, so further changes stay silent until the next
            // clamp. The exchange hands the old text to the receivers and leaves the stored one
            // empty.
            clamped_control = nullptr;
            emit clamp_outdated(std::exchange(clamp_message, QString()));
        };
        // Controls that are neither kind of spin box get no clamp handling.
        if (auto* whole = qobject_cast<ClampingSpinBox*>(control)) {
            connect(whole, &ClampingSpinBox::clamped, this, report_clamped);
            connect(whole, &QSpinBox::valueChanged, this, outdate_clamp);
        } else if (auto* decimal = qobject_cast<DecimalSpinBox*>(control)) {
            connect(decimal, &DecimalSpinBox::clamped, this, report_clamped);
            connect(decimal, &QDoubleSpinBox::valueChanged, this, outdate_clamp);
        }
    }
    for (const Binding& binding : bindings) {
        QWidget* widget = binding.control;
        // The folder field is a line edit too, so choosing another folder also counts as a change
        // of values. A control of a kind not listed in this chain would change without
        // values_changed.
        if (auto* field = qobject_cast<QLineEdit*>(widget))
            connect(field, &QLineEdit::textChanged, this, &NumberingForm::values_changed);
        else if (auto* box = qobject_cast<QComboBox*>(widget))
            connect(box, &QComboBox::currentIndexChanged, this, &NumberingForm::values_changed);
        else if (auto* whole = qobject_cast<QSpinBox*>(widget))
            connect(whole, &QSpinBox::valueChanged, this, &NumberingForm::values_changed);
        else if (auto* decimal = qobject_cast<QDoubleSpinBox*>(widget))
            connect(decimal, &QDoubleSpinBox::valueChanged, this, &NumberingForm::values_changed);
        else if (auto* check = qobject_cast<QCheckBox*>(widget))
            connect(check, &QCheckBox::toggled, this, &NumberingForm::values_changed);
    }
}

QLayout* NumberingForm::folder_row() {
    auto* row = new QHBoxLayout;
    auto* folder_field = control<QLineEdit>(option::folder);
    // Read-only stops typing but not setText: the button merely emits choose_folder_clicked, and
    // the chosen folder arrives through set_folder.
    folder_field->setReadOnly(true);
    folder_field->setAccessibleName("Quellordner");
    folder_field->setToolTip("Der Ordner wird über „Ordner auswählen…“ gewählt.");
    row->addWidget(folder_field, 1);
    choose_button =
        new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), "Ordner auswählen…");
    choose_button->setObjectName("choose_folder");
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
        bool stepped;
    };
    // The order here is the order on screen, three to a row. Only options with a spin box may be
    // marked as stepped, because step_control is given the field as a QAbstractSpinBox.
    const std::vector<Pair> pairs = {
        {"Präfix (optional):", control<QWidget>(option::prefix), false},
        {"Nach Präfix:", control<QWidget>(option::separator), false},
        {"Startnummer:", control<QWidget>(option::start_no), true},
        {"Position:", control<QWidget>(option::position), false},
        {"Schriftgröße:", control<QWidget>(option::font_size), true},
        {"Rand horizontal:", control<QWidget>(option::margin_x_mm), true},
        {"Rand vertikal:", control<QWidget>(option::margin_y_mm), true},
    };
    for (int i = 0; i < int(pairs.size()); ++i) {
        // Each group of three takes two grid rows, labels above fields. "Schriftgröße:" at index 4
        // gets 4 / 3 * 2 = 2 and column 1, so its field is in row 3. The seventh pair ends up in
        // rows 4 and 5 of column 0; an eighth would collide with the check box placed at row 4,
        // column 1.
        const int row = (i / 3) * 2;
        const int column = i % 3;
        auto* label = new QLabel(pairs[i].label);
        label->setBuddy(pairs[i].field);
        QWidget* cell = pairs[i].field;
        // The step control takes the field's place in the grid, while the buddy stays the spin box
        // itself, so that focus goes to where the number is typed.
        if (pairs[i].stepped) {
            cell = step_control(qobject_cast<QAbstractSpinBox*>(pairs[i].field));
            name_after(label, pairs[i].field);
        }
        grid->addWidget(label, row, column);
        grid->addWidget(cell, row + 1, column);
    }
    // Beside the last margin and its label, which leave the rest of their rows free; the
    // long one below, across the group, so that the form stays narrow enough for a laptop
    // screen.
    grid->addWidget(control<QWidget>(option::label_background), 4, 1, 1, 2);
    grid->addWidget(control<QWidget>(option::check_overlap), 5, 1, 1, 2);
    grid->addWidget(control<QWidget>(option::shrink_content), 6, 0, 1, 3);
    // Of the spare width the first column gets two shares and the others one each, so half goes to
    // the prefix and the controls below it.
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    return group;
}

QGroupBox* NumberingForm::page_number_group() {
    auto* group = new QGroupBox("Seitennummern");
    auto* grid = new QGridLayout(group);
    grid->addWidget(control<QWidget>(option::page_numbering), 0, 0, 1, 3);
    auto* page_start_number = control<QSpinBox>(option::page_start_no);
    const std::pair<const char*, QWidget*> labels[] = {
        {"Startnummer der Seiten:", page_start_number},
        {"Zählweise:", control<QWidget>(option::page_number_mode)},
        {"Position der Seitennummer:", control<QWidget>(option::page_position)},
    };
    // Labels go to row 1 by their index; the fields are placed by hand in row 2 below, so both
    // have to keep the same column order.
    for (int column = 0; column < 3; ++column) {
        auto* label = new QLabel(labels[column].first);
        label->setBuddy(labels[column].second);
        if (labels[column].second == page_start_number)
            name_after(label, page_start_number);
        grid->addWidget(label, 1, column);
    }
    // Placed apart from the other two because it goes into the grid inside its step control.
    grid->addWidget(step_control(page_start_number), 2, 0);
    grid->addWidget(labels[1].second, 2, 1);
    grid->addWidget(labels[2].second, 2, 2);
    return group;
}

// Members without a bound control keep the defaults of Options, so the result describes the form
// and not necessarily the complete settings.
Options NumberingForm::values() const {
    Options values;
    for (const Binding& binding : bindings)
        read_control(binding.control, *binding.option, values);
    return values;
}

// Goes through option_table, whose entries must be the very objects that were bound, as control()
// compares addresses. Once the form is built, each control that changes emits values_changed at
// once; a receiver calling values() then still reads the old values of controls not yet reached.
void NumberingForm::set_values(const Options& values) {
    for (const OptionKey* option : option_table)
        if (QWidget* shown = control<QWidget>(*option))
            show_in_control(shown, *option, values);
    // toggled is emitted only on a change. In a new form the boxes start unchecked, so showing
    // check_overlap as false emits nothing, and shrink_content would stay enabled without this
    // line.
    control<QCheckBox>(option::shrink_content)->setEnabled(values.check_overlap);
    control<QWidget>(option::message_limit_mb)->setEnabled(values.split_messages);
}

QString NumberingForm::folder() const {
    return control<QLineEdit>(option::folder)->text();
}

void NumberingForm::set_folder(const QString& folder) {
    // A text that differs from the current one leads to values_changed; setting the same folder
    // again emits nothing.
    control<QLineEdit>(option::folder)->setText(folder);
}

// This and the accessors below hand out controls for placing elsewhere. They remain bound, so
// values() still reads them and their changes are still reported; the form keeps plain pointers,
// so none may be deleted while the form is in use.
QCheckBox* NumberingForm::merge_box() const {
    return control<QCheckBox>(option::merge);
}

QCheckBox* NumberingForm::court_names_box() const {
    return control<QCheckBox>(option::erv_file_names);
}

QCheckBox* NumberingForm::index_box() const {
    return control<QCheckBox>(option::attachment_index);
}

QCheckBox* NumberingForm::split_box() const {
    return control<QCheckBox>(option::split_messages);
}

// Wherever the field is placed, it stays enabled and disabled with split_box, as the connection
// does not depend on the layout.
QSpinBox* NumberingForm::message_limit_field() const {
    return control<QSpinBox>(option::message_limit_mb);
}

QCheckBox* NumberingForm::recognition_box() const {
    return control<QCheckBox>(option::recognize_text);
}

QCheckBox* NumberingForm::photos_box() const {
    return control<QCheckBox>(option::reduce_photos);
}

} // namespace lumarek
