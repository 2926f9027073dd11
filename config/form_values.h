#pragma once

#include "engine/rules/option_table.h"
#include "engine/rules/options.h"
#include "engine/rules/settings_object.h"

#include <optional>
#include <string>

namespace lumarek {

// The numbering form's reading and writing of the settings object, row by row of
// `option_table`: `Options` is the form's value.

// The form as it is filled from stored settings: each value converted, limited to its
// row's range and rounded to its decimals, the margins migrated from the older point
// keys, and a selector text that matches none of its items replaced by the first item.
// A member of the wrong type counts as missing and gives the default of `Options`.
Options form_values(const Settings& stored);

// A copy of `base` with `margin` and `error_url` removed and every row of the option
// table laid over it from `values`: replaced in their places, the missing ones appended
// in the table's order. A selector left empty is written as its default.
Settings settings_with(const Settings& base, const Options& values);

// false, null, 0, "", [] and {} are no; every other value is yes (so "false" is yes).
bool is_truthy(const Settings& value);

// The conversions of single stored values; empty when the value cannot be read as one.
// A whole number: a JSON number cut toward zero, or a text of decimal digits.
std::optional<double> stored_integer(const Settings& value);
// A JSON number or a text holding a decimal number.
std::optional<double> stored_number(const Settings& value);
std::optional<std::string> stored_text(const Settings& value);

// What the form's control for `option` shows for `value`: a whole number cut toward zero,
// a decimal one rounded to the row's decimals, both limited to its range.
int shown_integer(const OptionKey& option, double value);
double shown_number(const OptionKey& option, double value);

} // namespace lumarek
