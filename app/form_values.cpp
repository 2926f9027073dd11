/*
 * Turns a stored settings object into values the form can show, and turns form values back into
 * settings. Reading goes through a lookup by key, then a lenient conversion that yields nothing
 * for an unusable value, then a default, and finally a clamp or a match against a list of
 * permitted names. Bad settings therefore end as defaults or limits, not as errors. Writing starts
 * from a base object, so keys the form doesn't know survive.
 */
#include "app/form_values.h"

#include "app/constants.h"
#include "engine/numbering.h"
#include "engine/settings_access.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>
#include <string_view>

namespace lumarek {

namespace {

// The pointer refers into s, so it holds only while s lives and the entry isn't removed. Settings
// that aren't an object count as having no members.
const Settings* member(const Settings& s, const char* key) {
    if (!s.is_object())
        return nullptr;
    const auto it = s.find(key);
    return it == s.end() ? nullptr : &*it;
}

std::optional<double> integer_member(const Settings& s, const char* key) {
    const Settings* value = member(s, key);
    return value ? stored_integer(*value) : std::nullopt;
}

std::optional<double> number_member(const Settings& s, const char* key) {
    const Settings* value = member(s, key);
    return value ? stored_number(*value) : std::nullopt;
}

// A value of another type, such as a number, gets the fallback just like a missing key.
QString text_member(const Settings& s, const char* key, const QString& fallback) {
    const Settings* value = member(s, key);
    return value ? stored_text(*value).value_or(fallback) : fallback;
}

bool flag_member(const Settings& s, const char* key) {
    const Settings* value = member(s, key);
    return value && is_truthy(*value);
}

QString item_text(std::string_view item) {
    return QString::fromUtf8(item.data(), qsizetype(item.size()));
}

// Matching is exact, including letter case; any other text becomes the first item. The list must
// not be empty.
QString one_of(const QString& text, std::span<const std::string_view> items) {
    const std::string wanted = text.toStdString();
    for (std::string_view item : items)
        if (item == wanted)
            return text;
    return item_text(items.front());
}

std::optional<double> parse_decimal(std::string_view text) {
    // from_chars rejects a leading plus sign, though the pattern in stored_number lets one
    // through.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double out = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Text left over after the number, or a number out of double's range such as 1e999, counts as
    // no value.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return out;
}

// Millimetres win over points. Without either key the margin shared by both axes applies, already
// in points, hence the division.
double margin_mm(const Settings& s, const char* mm_key, const char* pt_key, double legacy_pt) {
    if (const auto mm = number_member(s, mm_key))
        return *mm;
    return number_member(s, pt_key).value_or(legacy_pt) / MM_TO_PT;
}

} // namespace

// Numbers lose their fraction towards zero, so 2.9 gives 2 and -2.9 gives -2, but the text "2.9"
// gives nothing.
std::optional<double> stored_integer(const Settings& value) {
    if (value.is_number())
        return std::trunc(value.get<double>());
    if (!value.is_string())
        return std::nullopt;
    // Leading zeros stay outside the second group, so its length reflects the size of the number:
    // "007" captures "7", and "000" still captures one "0".
    static const QRegularExpression whole(QStringLiteral("^\\s*([+-]?)0*([0-9]+)\\s*$"));
    const auto match = whole.match(QString::fromStdString(value.get<std::string>()));
    if (!match.hasMatch())
        return std::nullopt;
    const double sign = match.captured(1) == QLatin1String("-") ? -1 : 1;
    const QString digits = match.captured(2);
    // Far beyond every range of the form: no need to read all of it.
    if (digits.size() > 15)
        return sign * 1e15;
    return sign * digits.toDouble();
}

std::optional<double> stored_number(const Settings& value) {
    if (value.is_number())
        return value.get<double>();
    if (!value.is_string())
        return std::nullopt;
    // Accepts "12", "12.", ".5" and "1e3" with surrounding blanks, but not "8,5", "inf" or "nan".
    static const QRegularExpression decimal(
        QStringLiteral("^\\s*([+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?)\\s*$"));
    const auto match = decimal.match(QString::fromStdString(value.get<std::string>()));
    if (!match.hasMatch())
        return std::nullopt;
    return parse_decimal(match.captured(1).toStdString());
}

std::optional<QString> stored_text(const Settings& value) {
    if (!value.is_string())
        return std::nullopt;
    return QString::fromStdString(value.get<std::string>());
}

int shown_integer(double value) {
    // Clamping happens while still a double, because converting one beyond int's range, such as
    // 1e15, is undefined.
    return int(std::clamp(std::trunc(value), double(number_min), double(number_max)));
}

double shown_decimal(double value, double min, double max, int decimals) {
    // Rounds as a decimal spin box does: through the text it shows.
    const double rounded = QString::number(value, 'f', decimals).toDouble();
    // Adding 0.0 turns a rounded -0.0 into 0.0.
    return std::clamp(rounded, min, max) + 0.0;
}

FormValues form_values(const Settings& stored) {
    FormValues v;
    v.folder = text_member(stored, "folder", {});
    v.start_no = shown_integer(integer_member(stored, "start_no").value_or(1));
    v.prefix = text_member(stored, "prefix", {});
    v.separator =
        one_of(text_member(stored, "separator", item_text(separator_names[0])), separator_names);
    // A missing position gives position_names[5], whereas unrecognised text gives
    // position_names[0] through one_of.
    v.position =
        one_of(text_member(stored, "position", item_text(position_names[5])), position_names);
    v.font_size = shown_decimal(number_member(stored, "font_size").value_or(10), font_size_min,
                                font_size_max, font_size_decimals);
    const double legacy_pt = number_member(stored, "margin").value_or(default_margin_pt);
    v.margin_x_mm = shown_decimal(margin_mm(stored, "margin_x_mm", "margin_x", legacy_pt),
                                  margin_min_mm, margin_max_mm, margin_decimals);
    v.margin_y_mm = shown_decimal(margin_mm(stored, "margin_y_mm", "margin_y", legacy_pt),
                                  margin_min_mm, margin_max_mm, margin_decimals);
    v.page_numbering = flag_member(stored, "page_numbering");
    v.page_start_no = shown_integer(integer_member(stored, "page_start_no").value_or(1));
    v.page_number_mode = one_of(text_member(stored, "page_number_mode", item_text(mode_continuous)),
                                page_number_modes);
    v.page_position =
        one_of(text_member(stored, "page_position", item_text(position_names[4])), position_names);
    v.merge = flag_member(stored, "merge");
    return v;
}

Settings snapshot_of(const Settings& base, const FormValues& values) {
    // A base that isn't an object is replaced by an empty one, since keys are assigned below.
    Settings out = base.is_object() ? base : Settings::object();
    // Both axes get their own keys below, so margin_mm no longer needs the shared margin.
    out.erase("margin");
    out.erase("error_url");
    out["folder"] = values.folder.toStdString();
    out["start_no"] = values.start_no;
    out["prefix"] = values.prefix.toStdString();
    out["separator"] = values.separator.isEmpty() ? std::string(separator_names[0])
                                                  : values.separator.toStdString();
    out["position"] = values.position.toStdString();
    out["font_size"] = values.font_size;
    out["margin_x_mm"] = values.margin_x_mm;
    out["margin_y_mm"] = values.margin_y_mm;
    // Points are derived from the same millimetres, so both units agree; form_values reads the
    // millimetres first.
    out["margin_x"] = values.margin_x_mm * MM_TO_PT;
    out["margin_y"] = values.margin_y_mm * MM_TO_PT;
    out["page_numbering"] = values.page_numbering;
    out["page_start_no"] = values.page_start_no;
    out["page_number_mode"] = values.page_number_mode.toStdString();
    out["page_position"] = values.page_position.toStdString();
    out["merge"] = values.merge;
    return out;
}

} // namespace lumarek
