/*
 * Converts between the loosely typed settings object and the typed `Options`, driven by the rows
 * of `option_table`. Reading runs from form_values through read_row, which picks a conversion by
 * the type of the row's member pointer and otherwise keeps the value a fresh `Options` already
 * holds. Writing runs from settings_with through stored_value. An InPoints row has no field of its
 * own: it is written from the millimetres and read only when these are missing or unreadable.
 */
#include "config/form_values.h"

#include "engine/base/overloaded.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <variant>

namespace lumarek {

namespace {

// The one margin in points of older settings files.
constexpr const char* legacy_margin_key = "margin";

// Null for a missing key and also when `s` is no object. The pointer refers into `s`, so it must
// not outlive it or a change to it.
const Settings* member(const Settings& s, std::string_view key) {
    if (!s.is_object())
        return nullptr;
    const auto it = s.find(key);
    return it == s.end() ? nullptr : &*it;
}

std::optional<double> number_member(const Settings& s, std::string_view key) {
    const Settings* value = member(s, key);
    return value ? stored_number(*value) : std::nullopt;
}

bool is_item(const OptionKey& option, std::string_view text) {
    return std::find(option.choices.begin(), option.choices.end(), text) != option.choices.end();
}

// The row that writes `millimetres` in points, whose value the form takes when the
// millimetres are missing.
const OptionKey* points_row(double Options::*millimetres) {
    for (const OptionKey* option : option_table)
        if (const auto* points = std::get_if<InPoints>(&option->member))
            if (points->millimetres == millimetres)
                return option;
    // A decimal row that is no margin ends here, which keeps the legacy margin from being applied
    // to it.
    return nullptr;
}

// A margin without its millimetres: from its points, else from the legacy margin.
std::optional<double> migrated_millimetres(const Settings& s, double Options::*millimetres) {
    const OptionKey* points = points_row(millimetres);
    if (!points)
        return std::nullopt;
    // A points value that is present but unreadable counts as missing, so the legacy margin still
    // gets its turn.
    if (const auto value = number_member(s, points->key))
        return *value / MM_TO_PT;
    if (const auto legacy = number_member(s, legacy_margin_key))
        return *legacy / MM_TO_PT;
    return std::nullopt;
}

std::optional<double> parse_decimal(std::string_view text) {
    // std::from_chars accepts a minus sign but no plus, so "+2.5" has to lose its plus first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double out = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // A value too large for a double, such as "1e999", sets the error; the second test refuses
    // text left over after the number.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return out;
}

// Only for rows with one of the two bool kinds of member: std::get throws for every other kind.
// `Options` derives from `Switches`, so a pointer to a member of either applies to the same
// defaults.
bool default_flag(const OptionKey& option) {
    static const Options defaults;
    if (const auto* shared = std::get_if<bool Switches::*>(&option.member))
        return defaults.*(*shared);
    return defaults.*std::get<bool Options::*>(option.member);
}

// The default of `Options` when the member is missing, its truthiness otherwise.
bool read_flag(const Settings& s, const OptionKey& option) {
    const Settings* value = member(s, option.key);
    return value ? is_truthy(*value) : default_flag(option);
}

// Reads the row's stored value into `values`, which holds its default.
void read_row(const Settings& s, const OptionKey& option, Options& values) {
    const Settings* value = member(s, option.key);
    std::visit(Overloaded{
                   [&](std::string Options::*text) {
                       if (value)
                           values.*text = stored_text(*value).value_or(values.*text);
                       // Tested for a missing value too: a default that is none of the items would
                       // also give way to the first one.
                       if (!option.choices.empty() && !is_item(option, values.*text))
                           values.*text = std::string(option.choices.front());
                   },
                   [&](int Options::*whole) {
                       const auto read = value ? stored_integer(*value) : std::nullopt;
                       values.*whole = shown_integer(option, read.value_or(values.*whole));
                   },
                   [&](double Options::*decimal) {
                       auto read = value ? stored_number(*value) : std::nullopt;
                       // Reached for an unreadable text such as "abc" as well as for a missing
                       // member, so both can still be filled from the point values.
                       if (!read)
                           read = migrated_millimetres(s, decimal);
                       values.*decimal = shown_number(option, read.value_or(values.*decimal));
                   },
                   [&](bool Options::*flag) { values.*flag = read_flag(s, option); },
                   [&](bool Switches::*flag) { values.*flag = read_flag(s, option); },
                   [](InPoints) {},
               },
               option.member);
}

Settings stored_value(const Options& values, const OptionKey& option) {
    static const Options defaults;
    return std::visit(
        Overloaded{
            [&](std::string Options::*text) -> Settings {
                const std::string& written = values.*text;
                // Only a selector is given its default back; a free text, whose row has no
                // choices, is stored empty as it is.
                if (written.empty() && !option.choices.empty())
                    return defaults.*text;
                return written;
            },
            [&](int Options::*whole) -> Settings { return values.*whole; },
            [&](double Options::*decimal) -> Settings { return values.*decimal; },
            [&](bool Options::*flag) -> Settings { return values.*flag; },
            [&](bool Switches::*flag) -> Settings { return values.*flag; },
            [&](InPoints points) -> Settings { return values.*points.millimetres * MM_TO_PT; },
        },
        option.member);
}

} // namespace

bool is_truthy(const Settings& value) {
    switch (value.type()) {
    case Settings::value_t::null:
        return false;
    case Settings::value_t::boolean:
        return value.get<bool>();
    case Settings::value_t::number_integer:
    case Settings::value_t::number_unsigned:
    case Settings::value_t::number_float:
        // Compared as a double, so 0, 0.0 and -0.0 all count as no.
        return value.get<double>() != 0.0;
    case Settings::value_t::string:
        return !value.get_ref<const std::string&>().empty();
    case Settings::value_t::array:
    case Settings::value_t::object:
        return !value.empty();
    // Left for the library's binary and discarded kinds, which text that parsed as JSON does not
    // produce.
    default:
        return true;
    }
}

// The result stays a double so that a number beyond the range of int, such as 1e12, reaches
// shown_integer intact and is limited there instead of overflowing on the way.
std::optional<double> stored_integer(const Settings& value) {
    if (value.is_number())
        return std::trunc(value.get<double>());
    if (!value.is_string())
        return std::nullopt;
    // Leading zeros are matched outside the second group so that they do not count towards the
    // length tested below: "-007" gives "-" and "7". For "000" the match backs off by one zero,
    // leaving "0" as the digits. A text with a fraction, such as "3.0", does not match and is
    // unreadable here.
    static const QRegularExpression whole(QStringLiteral("^\\s*([+-]?)0*([0-9]+)\\s*$"));
    const auto match = whole.match(QString::fromStdString(value.get<std::string>()));
    if (!match.hasMatch())
        return std::nullopt;
    const double sign = match.captured(1) == QLatin1String("-") ? -1 : 1;
    const QString digits = match.captured(2);
    // Far beyond every range of the form: no need to read all of it.
    if (digits.size() > 15)
        return sign * 1e15;
    // At most 15 digits are left, which a double holds exactly.
    return sign * digits.toDouble();
}

std::optional<double> stored_number(const Settings& value) {
    if (value.is_number())
        return value.get<double>();
    if (!value.is_string())
        return std::nullopt;
    // Admits "5", "5.", ".5" and "1e3" with blanks around them; a decimal comma, as in "2,5",
    // makes the text unreadable. The group leaves the blanks out, since parse_decimal would refuse
    // them.
    static const QRegularExpression decimal(
        QStringLiteral("^\\s*([+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?)\\s*$"));
    const auto match = decimal.match(QString::fromStdString(value.get<std::string>()));
    if (!match.hasMatch())
        return std::nullopt;
    return parse_decimal(match.captured(1).toStdString());
}

std::optional<std::string> stored_text(const Settings& value) {
    if (!value.is_string())
        return std::nullopt;
    return value.get<std::string>();
}

int shown_integer(const OptionKey& option, double value) {
    // The limits are applied before the cast, because converting a double outside the range of int
    // is undefined; the row's limits must therefore fit an int themselves. For example, 7.9
    // becomes 7 and, with a maximum of 5, then 5.
    return int(std::clamp(std::trunc(value), option.min, option.max));
}

// With two decimals, 12.346 becomes the text "12.35" and is read back as 12.35. The limits come
// after the rounding, so rounding cannot carry a value past them.
double shown_number(const OptionKey& option, double value) {
    // Rounds as a decimal spin box does: through the text it shows.
    const double rounded = QString::number(value, 'f', option.decimals).toDouble();
    // Adding 0.0 turns a rounded -0.0 into 0.0.
    return std::clamp(rounded, option.min, option.max) + 0.0;
}

Options form_values(const Settings& stored) {
    Options values;
    for (const OptionKey* option : option_table)
        read_row(stored, *option, values);
    return values;
}

Settings settings_with(const Settings& base, const Options& values) {
    // Starting from a copy keeps the members that no row names. A `base` that is no object is
    // replaced by an empty one, since an array or a number would throw when given a member by key.
    Settings out = base.is_object() ? base : Settings::object();
    out.erase(legacy_margin_key);
    out.erase("error_url");
    for (const OptionKey* option : option_table)
        out[option->key] = stored_value(values, *option);
    return out;
}

} // namespace lumarek
