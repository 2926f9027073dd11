#pragma once

#include "config/form_values.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLayout;
class QLineEdit;
class QSpinBox;

namespace lumarek {

// The numbering form: the source folder, the label's text, place and size, whether labels
// may cover content, the page numbers, how the copies are named and whether a merged file
// is made. The one place where the form's controls and FormValues meet.
class NumberingForm : public QWidget {
    Q_OBJECT
  public:
    explicit NumberingForm(const FormValues& values, QWidget* parent = nullptr);

    FormValues values() const;
    // A selector text that none of its items matches leaves that selector as it was.
    void set_values(const FormValues& values);

    QString folder() const;
    void set_folder(const QString& folder);

    // Belong to the form but are placed by the window, beside its run buttons.
    QCheckBox* merge_box() const { return merge; }
    QCheckBox* court_names_box() const { return erv_file_names; }
    QCheckBox* index_box() const { return attachment_index; }

  signals:
    void choose_folder_clicked();
    void start_number_changed(int start_no);
    // Any of the form's values changed, by the user or by set_values.
    void values_changed();

  private:
    QLayout* folder_row();
    QGroupBox* label_group();
    QGroupBox* page_number_group();
    void report_changes();

    QLineEdit* folder_field = nullptr;
    QLineEdit* prefix = nullptr;
    QComboBox* separator = nullptr;
    QSpinBox* start_number = nullptr;
    QComboBox* position = nullptr;
    QDoubleSpinBox* font_size = nullptr;
    QDoubleSpinBox* margin_x = nullptr;
    QDoubleSpinBox* margin_y = nullptr;
    QCheckBox* check_overlap = nullptr;
    QCheckBox* shrink_content = nullptr;
    QCheckBox* page_numbering = nullptr;
    QSpinBox* page_start_number = nullptr;
    QComboBox* page_mode = nullptr;
    QComboBox* page_position = nullptr;
    QCheckBox* merge = nullptr;
    QCheckBox* erv_file_names = nullptr;
    QCheckBox* attachment_index = nullptr;
};

} // namespace lumarek
