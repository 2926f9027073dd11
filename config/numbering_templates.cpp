/*
 * Cuts numbering templates out of the settings, lists them and turns them back into form values.
 * The rows of `option_table` marked in_template decide what a template holds. Reading one goes
 * through form_values like the settings file, after which the folder and unknown selector texts
 * are put back from the current form.
 */
#include "config/numbering_templates.h"

#include "engine/rules/natural_key.h"
#include "engine/rules/option_table.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace lumarek {

namespace {

// A stored text that is none of the items, unlike a missing one or one that is no text.
bool names_no_item(const Settings& entry, const OptionKey& option) {
    const auto it = entry.find(option.key);
    if (it == entry.end() || !it->is_string())
        return false;
    const std::string text = it->get<std::string>();
    const auto& items = option.choices;
    return std::find(items.begin(), items.end(), text) == items.end();
}

} // namespace

std::vector<std::string_view> template_keys() {
    std::vector<std::string_view> keys;
    for (const OptionKey* option : option_table)
        if (option->in_template)
            keys.push_back(option->key);
    return keys;
}

Settings template_of(const Settings& settings) {
    Settings out = Settings::object();
    // at() throws for a missing key, so `settings` must hold every template member, as a result of
    // settings_with does.
    for (std::string_view key : template_keys())
        out[key] = settings.at(key);
    return out;
}

Settings templates_in(const Settings& s) {
    if (s.is_object()) {
        const auto it = s.find("templates");
        if (it != s.end() && it->is_object())
            return *it;
    }
    return Settings::object();
}

QStringList sorted_template_names(const Settings& templates) {
    std::vector<std::pair<std::u32string, QString>> keyed;
    // Each fold is worked out once here instead of in every comparison of the sort.
    for (const auto& [name, value] : templates.items()) {
        const QString text = QString::fromStdString(name);
        keyed.emplace_back(case_folded(text), text);
    }
    // Only the folds are compared, so "akte" and "Akte" are equal and need the stable sort to stay
    // in stored order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList names;
    for (auto& [fold, name] : keyed)
        names.push_back(std::move(name));
    return names;
}

Options template_form_values(const Settings& entry, const Options& current) {
    // An entry that is no object acts as an empty template: it gives the defaults for all but the
    // folder.
    Settings source = entry.is_object() ? entry : Settings::object();
    // Templates hold two margins of their own; the single legacy margin is the settings
    // file's alone.
    source.erase("margin");
    Options values = form_values(source);
    values.folder = current.folder;
    // By now form_values has put the first item in place of an unknown text, so the stored entry
    // is asked, not the result.
    for (const OptionKey* option : option_table)
        if (!option->choices.empty() && names_no_item(source, *option)) {
            // std::get throws for another kind of member, so a row with choices must belong to a
            // text of `Options`.
            const auto selector = std::get<std::string Options::*>(option->member);
            values.*selector = current.*selector;
        }
    return values;
}

} // namespace lumarek
