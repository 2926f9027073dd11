/*
 * Keeps named numbering templates in the settings under "templates" and moves them to and from the
 * form. Saving and deleting take the templates from templates_in, change them, write them through
 * store_templates and only then refill the selector, which reads the stored ones again. Loading
 * goes the other way, from the stored entry to form values and into the form.
 */
#include "app/numbering_templates.h"
#include "app/constants.h"
#include "app/settings_file.h"
#include "ui/attachment_list.h"
#include "ui/main_window.h"
#include "ui/numbering_form.h"
#include "ui/user_prompts.h"

#include <QComboBox>
#include <QLabel>

namespace lumarek {

Settings Main::template_values() const {
    return template_of(settings());
}

// Selects the given name, else the first one, else nothing (-1). After a deletion no name is
// given, so the first template left is selected.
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
    // A name of blanks only is empty once trimmed and stores nothing.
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
    // A name without an entry, or an entry that is no object or is empty, leaves the form as it
    // is.
    if (entry == templates.end() || !entry->is_object() || entry->empty())
        return;
    const FormValues values = template_form_values(*entry, form->values());
    form->set_values(values);
    // Also when the start number stayed the same and its change signal did not come.
    attachments->number_from(values.start_no);
    status->setText(QStringLiteral("Vorlage „%1“ geladen.").arg(name));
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
