#pragma once

#include "config/form_values.h"
#include "engine/rules/settings_object.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QPushButton;

namespace lumarek {

// The numbering templates: a selector of the saved ones and the buttons that load,
// save and delete them. The templates live in the window's settings object.
class TemplateBar : public QWidget {
    Q_OBJECT
  public:
    // `stored_settings` is the window's settings object, whose "templates" member the
    // bar reads and replaces; it must outlive the bar. `form_values` tells the form's
    // values as they stand.
    TemplateBar(Settings& stored_settings, std::function<Options()> form_values,
                QWidget* parent = nullptr);

  signals:
    // The form's values as the chosen template fills them.
    void template_loaded(const Options& values);
    // The settings object holds changed templates, to be written out.
    void templates_changed();
    // What the bar did, for the status line.
    void reported(const QString& message);

  private:
    // Refills the selector in sorted order; `selected` becomes current when it is one
    // of the names, otherwise the first one.
    void refresh(const QString& selected = {});
    void save_template();
    void load_template();
    void delete_template();
    void store_templates(const Settings& templates);

    Settings& stored_settings;
    const std::function<Options()> form_values;
    QComboBox* selector = nullptr;
    // Disabled while there is no template to load or delete.
    QPushButton* load_button = nullptr;
    QPushButton* delete_button = nullptr;
};

} // namespace lumarek
