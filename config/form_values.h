#pragma once

#include "engine/rules/option_table.h"
#include "engine/rules/settings_object.h"

#include <QString>

#include <optional>

namespace lumarek {

// Ranges and precision of the form's number fields.
inline constexpr int number_min = int(option::start_no.min);
inline constexpr int number_max = int(option::start_no.max);
inline constexpr double font_size_min = option::font_size.min;
inline constexpr double font_size_max = option::font_size.max;
inline constexpr int font_size_decimals = 0;
inline constexpr double margin_min_mm = option::margin_x_mm.min;
inline constexpr double margin_max_mm = option::margin_x_mm.max;
inline constexpr int margin_decimals = 1;
inline constexpr double margin_step_mm = 0.5;

// What the numbering form holds, member by member, as the controls show it.
struct FormValues {
    QString folder;
    int start_no = 1;
    QString prefix;
    QString separator;
    QString position;
    double font_size = 10;
    double margin_x_mm = 0;
    double margin_y_mm = 0;
    bool page_numbering = false;
    int page_start_no = 1;
    QString page_number_mode;
    QString page_position;
    bool merge = false;
    bool erv_file_names = false;
    bool attachment_index = false;
    bool check_overlap = true;
    bool shrink_content = false;
};

// The form as it is filled from stored settings: each value converted, clamped to its
// control's range and rounded to its decimals, the margins migrated from the older
// point keys, and a selector text that matches none of its items replaced by the first
// item. A member of the wrong type counts as missing.
FormValues form_values(const Settings& stored);

// A copy of `base` with `margin` and `error_url` removed and the form's members laid
// over it: replaced in their places, the missing ones appended in a fixed order.
Settings snapshot_of(const Settings& base, const FormValues& values);

// The conversions of single stored values; empty when the value cannot be read as one.
// A whole number: a JSON number cut toward zero, or a text of decimal digits.
std::optional<double> stored_integer(const Settings& value);
// A JSON number or a text holding a decimal number.
std::optional<double> stored_number(const Settings& value);
std::optional<QString> stored_text(const Settings& value);

// What a spin box with these limits shows for `value`.
int shown_integer(double value);
double shown_decimal(double value, double min, double max, int decimals);

} // namespace lumarek
