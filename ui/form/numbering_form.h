#pragma once

#include "config/form_values.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QGroupBox;
class QLayout;
class QPushButton;
class QSpinBox;

namespace lumarek {

// The numbering form: the source folder, the label's text, place and size, whether labels
// may cover content, the page numbers, how the copies are named and whether a merged file
// is made. Each control is bound to its row of the option table, which says how it reads
// into and from the typed `Options`.
class NumberingForm : public QWidget {
    Q_OBJECT
  public:
    explicit NumberingForm(const Options& values, QWidget* parent = nullptr);

    Options values() const;
    // A selector text that none of its items matches leaves that selector as it was.
    void set_values(const Options& values);

    QString folder() const;
    void set_folder(const QString& folder);

    // Belong to the form but are placed by the window, beside its run buttons.
    QCheckBox* merge_box() const;
    QCheckBox* court_names_box() const;
    QCheckBox* index_box() const;
    QCheckBox* recognition_box() const;
    QCheckBox* split_box() const;
    QSpinBox* message_limit_field() const;
    QCheckBox* photos_box() const;
    // "Ordner auswählen…", which the window makes the first step while no folder is chosen.
    QPushButton* choose_folder_button() const { return choose_button; }

    // Marks the label's text field as one the run cannot stamp, with `reason` as its tool
    // tip; an empty reason clears the mark.
    void mark_label_text(const QString& reason);

  signals:
    void choose_folder_clicked();
    void start_number_changed(int start_no);
    // Any of the form's values changed, by the user or by set_values.
    void values_changed();
    // A typed number outside its field's range was taken as the nearest allowed value:
    // "Rand horizontal: höchstens 70 mm".
    void value_clamped(const QString& message);
    // The field of that message now holds another value: the message no longer holds.
    void clamp_outdated(const QString& message);

  private:
    struct Binding {
        const OptionKey* option;
        QWidget* control;
    };

    // Makes `control` the form's control for `option`.
    template <typename W> W* bind(const OptionKey& option, W* control);
    template <typename W> W* control(const OptionKey& option) const;
    QLayout* folder_row();
    QGroupBox* label_group();

    QPushButton* choose_button = nullptr;
    QGroupBox* page_number_group();
    void report_changes();

    // In the order the controls were made.
    std::vector<Binding> bindings;
    // The last value_clamped message, its field and the value it was given.
    QString clamp_message;
    QWidget* clamped_control = nullptr;
    double clamped_value = 0;
};

} // namespace lumarek
