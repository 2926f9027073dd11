#pragma once

#include "config/form_values.h"
#include "engine/rules/settings_object.h"

#include <QString>
#include <QStringList>

#include <string_view>
#include <vector>

namespace lumarek {

// The members of a numbering template, in the order they are written.
std::vector<std::string_view> template_keys();

// The template members of a settings object.
Settings template_of(const Settings& settings);

// The `templates` member of a settings object; an empty object when it is missing or
// not an object.
Settings templates_in(const Settings& s);

// The template names sorted by their full Unicode case folding, compared code point by
// code point without locale rules; names whose folds are equal keep their stored order.
QStringList sorted_template_names(const Settings& templates);

// The form as a template fills it: each member converted and limited as the settings
// file's are, a missing member (or one of the wrong type) giving its default and the
// margins coming from their point values when the millimetre ones are missing. A
// selector text that names none of its items keeps the selector at `current`'s value;
// the folder is always `current`'s.
Options template_form_values(const Settings& entry, const Options& current);

} // namespace lumarek
