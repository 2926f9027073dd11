#include "app/numbering_templates.h"
#include "app/constants.h"
#include "app/settings_file.h"
#include "ui/main_window.h"
#include "ui/user_prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace lumarek {

namespace {

void select_text(QComboBox* box, const QString& text) {
    const int found = box->findText(text);
    if (found >= 0)
        box->setCurrentIndex(found);
}

} // namespace

Settings Main::template_values() const {
    return template_of(settings());
}

void Main::refresh_templates(const QString& selected) {
    template_select->clear();
    const QStringList names = sorted_template_names(templates_in(s));
    template_select->addItems(names);
    const int found = template_select->findText(selected);
    template_select->setCurrentIndex(found >= 0 ? found : (names.isEmpty() ? -1 : 0));
}

void Main::store_templates(const Settings& templates) {
    s["templates"] = templates;
    save_settings(settings());
}

void Main::save_template() {
    QString answer;
    if (!prompts().get_text(this, APP, "Name der Nummerierungsvorlage:", {}, answer))
        return;
    const QString name = answer.trimmed();
    if (name.isEmpty())
        return;
    Settings templates = templates_in(s);
    // An existing name keeps its place in the object; a new one is appended.
    templates[name.toStdString()] = template_values();
    store_templates(templates);
    refresh_templates(name);
    status->setText(QStringLiteral("Vorlage „%1“ gespeichert.").arg(name));
}

void Main::load_template() {
    const QString name = template_select->currentText();
    const Settings templates = templates_in(s);
    const auto entry = templates.find(name.toStdString());
    if (entry == templates.end() || !entry->is_object() || entry->empty())
        return;
    FormValues current;
    current.folder = folder->text();
    current.separator = sep->currentText();
    current.position = pos->currentText();
    current.page_number_mode = page_mode->currentText();
    current.page_position = page_pos->currentText();
    set_form(template_form_values(*entry, current));
    // Also when the start number stayed the same and its change signal did not come.
    refresh();
    status->setText(QStringLiteral("Vorlage „%1“ geladen.").arg(name));
}

void Main::set_form(const FormValues& values) {
    start->setValue(values.start_no);
    prefix->setText(values.prefix);
    select_text(sep, values.separator);
    select_text(pos, values.position);
    fs->setValue(values.font_size);
    margin_x->setValue(values.margin_x_mm);
    margin_y->setValue(values.margin_y_mm);
    page_numbering->setChecked(values.page_numbering);
    page_start->setValue(values.page_start_no);
    select_text(page_mode, values.page_number_mode);
    select_text(page_pos, values.page_position);
    merge->setChecked(values.merge);
}

void Main::delete_template() {
    const QString name = template_select->currentText();
    if (name.isEmpty())
        return;
    if (!prompts().question(this, APP, QStringLiteral("Vorlage „%1“ wirklich löschen?").arg(name)))
        return;
    Settings templates = templates_in(s);
    templates.erase(name.toStdString());
    store_templates(templates);
    refresh_templates();
    status->setText(QStringLiteral("Vorlage „%1“ gelöscht.").arg(name));
}

} // namespace lumarek
