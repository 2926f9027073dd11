/*
 * Saves the form's values under a name, hands saved ones back to the form and deletes them. The
 * settings object is the one store: the selector mirrors its names and is refilled after a save or
 * a delete. Loading changes no settings; it emits the filled-in values for a receiver to apply. A
 * change is stored and announced first, then the selector is refilled, and the status message goes
 * out last.
 */
#include "ui/form/template_bar.h"

#include "config/constants.h"
#include "config/numbering_templates.h"
#include "ui/dialogs/user_prompts.h"
#include "ui/widgets/eliding_combo_box.h"
#include "ui/widgets/form_layout.h"
#include "ui/widgets/wrapping_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <utility>

namespace lumarek {

TemplateBar::TemplateBar(Settings& stored_settings, std::function<Options()> form_values,
                         QWidget* parent)
    : QWidget(parent), stored_settings(stored_settings), form_values(std::move(form_values)) {
    auto* label = new QLabel("Nummerierungsvorlage:");
    auto* label_part = new QHBoxLayout;
    label_part->addWidget(label);
    selector = named(new ElidingComboBox(selector_min_chars, selector_max_chars), "template");
    label->setBuddy(selector);
    selector->setMinimumWidth(210);
    auto* controls = new QHBoxLayout;
    controls->addWidget(selector);
    load_button = new QPushButton("Laden");
    auto* save = new QPushButton("Speichern…");
    delete_button = new QPushButton("Löschen");
    connect(load_button, &QPushButton::clicked, this, &TemplateBar::load_template);
    connect(save, &QPushButton::clicked, this, &TemplateBar::save_template);
    connect(delete_button, &QPushButton::clicked, this, &TemplateBar::delete_template);
    controls->addWidget(load_button);
    controls->addWidget(save);
    controls->addWidget(delete_button);
    controls->addStretch();

    setLayout(new WrappingRow(label_part, controls, row_gap));
    // Comes last because it enables or disables the load and delete buttons, which must exist by
    // then.
    refresh();
}

void TemplateBar::refresh(const QString& selected) {
    selector->clear();
    const QStringList names = sorted_template_names(templates_in(stored_settings));
    selector->addItems(names);
    const int found = selector->findText(selected);
    // A name that is not found falls back to the first row: with two templates left, found is -1
    // and row 0 becomes current; with none left, -1 leaves nothing selected.
    selector->setCurrentIndex(found >= 0 ? found : (names.isEmpty() ? -1 : 0));
    load_button->setEnabled(!names.isEmpty());
    delete_button->setEnabled(!names.isEmpty());
}

void TemplateBar::store_templates(const Settings& templates) {
    stored_settings["templates"] = templates;
    emit templates_changed();
}

void TemplateBar::save_template() {
    QString answer;
    if (!prompts().get_text(window(), APP, "Name der Nummerierungsvorlage:", {}, answer))
        return;
    // Spaces around the name don't count, so " A " and "A" are the same template, and a name of
    // spaces alone ends like a cancelled prompt.
    const QString name = answer.trimmed();
    if (name.isEmpty())
        return;
    Settings templates = templates_in(stored_settings);
    // An existing name keeps its place in the object; a new one is appended.
    templates[name.toStdString()] = template_of(settings_with(stored_settings, form_values()));
    // Must come before the refill, which reads the names back from the settings object and could
    // not select a new name otherwise.
    store_templates(templates);
    refresh(name);
    emit reported(QStringLiteral("Vorlage „%1“ gespeichert.").arg(name));
}

void TemplateBar::load_template() {
    const QString name = selector->currentText();
    const Settings templates = templates_in(stored_settings);
    const auto entry = templates.find(name.toStdString());
    // An unknown name, or an entry that is not an object or has no members, leaves the form
    // untouched and reports nothing.
    if (entry == templates.end() || !entry->is_object() || entry->empty())
        return;
    emit template_loaded(template_form_values(*entry, form_values()));
    emit reported(QStringLiteral("Vorlage „%1“ geladen.").arg(name));
}

void TemplateBar::delete_template() {
    const QString name = selector->currentText();
    if (name.isEmpty())
        return;
    if (!prompts().question(window(), APP,
                            QStringLiteral("Vorlage „%1“ wirklich löschen?").arg(name)))
        return;
    Settings templates = templates_in(stored_settings);
    templates.erase(name.toStdString());
    store_templates(templates);
    refresh();
    emit reported(QStringLiteral("Vorlage „%1“ gelöscht.").arg(name));
}

} // namespace lumarek
