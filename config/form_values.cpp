#include "config/form_values.h"

#include "config/constants.h"
#include "engine/rules/numbering_options.h"
#include "engine/rules/option_table.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>
#include <string_view>

namespace lumarek {

namespace {

// The one margin in points of older settings files.
constexpr const char* legacy_margin_key = "margin";

const Settings* member(const Settings& s, std::string_view key) {
    if (!s.is_object())
        return nullptr;
    const auto it = s.find(key);
    return it == s.end() ? nullptr : &*it;
}

std::optional<double> integer_member(const Settings& s, const OptionKey& option) {
    const Settings* value = member(s, option.key);
    return value ? stored_integer(*value) : std::nullopt;
}

std::optional<double> number_member(const Settings& s, std::string_view key) {
    const Settings* value = member(s, key);
    return value ? stored_number(*value) : std::nullopt;
}

QString item_text(std::string_view item) {
    return QString::fromUtf8(item.data(), qsizetype(item.size()));
}

QString text_member(const Settings& s, const OptionKey& option) {
    const QString fallback = item_text(option.text);
    const Settings* value = member(s, option.key);
    return value ? stored_text(*value).value_or(fallback) : fallback;
}

bool flag_member(const Settings& s, const OptionKey& option) {
    const Settings* value = member(s, option.key);
    return value ? is_truthy(*value) : option.number != 0;
}

// A text that is none of the option's items becomes its first item.
QString choice_member(const Settings& s, const OptionKey& option) {
    const QString text = text_member(s, option);
    const std::string wanted = text.toStdString();
    for (std::string_view item : option.choices)
        if (item == wanted)
            return text;
    return item_text(option.choices.front());
}

void put(Settings& out, const OptionKey& option, Settings value) {
    out[option.key] = std::move(value);
}

std::optional<double> parse_decimal(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double out = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return out;
}

double margin_mm(const Settings& s, const OptionKey& mm, const OptionKey& pt, double legacy_pt) {
    if (const auto millimetres = number_member(s, mm.key))
        return *millimetres;
    return number_member(s, pt.key).value_or(legacy_pt) / MM_TO_PT;
}

} // namespace

std::optional<double> stored_integer(const Settings& value) {
    if (value.is_number())
        return std::trunc(value.get<double>());
    if (!value.is_string())
        return std::nullopt;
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
    v.folder = text_member(stored, option::folder);
    v.start_no =
        shown_integer(integer_member(stored, option::start_no).value_or(option::start_no.number));
    v.prefix = text_member(stored, option::prefix);
    v.separator = choice_member(stored, option::separator);
    v.position = choice_member(stored, option::position);
    v.font_size = shown_decimal(
        number_member(stored, option::font_size.key).value_or(option::font_size.number),
        font_size_min, font_size_max, font_size_decimals);
    const double legacy_pt =
        number_member(stored, legacy_margin_key).value_or(option::margin_x.number);
    v.margin_x_mm =
        shown_decimal(margin_mm(stored, option::margin_x_mm, option::margin_x, legacy_pt),
                      margin_min_mm, margin_max_mm, margin_decimals);
    v.margin_y_mm =
        shown_decimal(margin_mm(stored, option::margin_y_mm, option::margin_y, legacy_pt),
                      margin_min_mm, margin_max_mm, margin_decimals);
    v.page_numbering = flag_member(stored, option::page_numbering);
    v.page_start_no = shown_integer(
        integer_member(stored, option::page_start_no).value_or(option::page_start_no.number));
    v.page_number_mode = choice_member(stored, option::page_number_mode);
    v.page_position = choice_member(stored, option::page_position);
    v.merge = flag_member(stored, option::merge);
    v.erv_file_names = flag_member(stored, option::erv_file_names);
    v.attachment_index = flag_member(stored, option::attachment_index);
    v.check_overlap = flag_member(stored, option::check_overlap);
    v.shrink_content = flag_member(stored, option::shrink_content);
    return v;
}

Settings snapshot_of(const Settings& base, const FormValues& values) {
    Settings out = base.is_object() ? base : Settings::object();
    out.erase(legacy_margin_key);
    out.erase("error_url");
    put(out, option::folder, values.folder.toStdString());
    put(out, option::start_no, values.start_no);
    put(out, option::prefix, values.prefix.toStdString());
    put(out, option::separator,
        values.separator.isEmpty() ? std::string(option::separator.text)
                                   : values.separator.toStdString());
    put(out, option::position, values.position.toStdString());
    put(out, option::font_size, values.font_size);
    put(out, option::margin_x_mm, values.margin_x_mm);
    put(out, option::margin_y_mm, values.margin_y_mm);
    put(out, option::margin_x, values.margin_x_mm * MM_TO_PT);
    put(out, option::margin_y, values.margin_y_mm * MM_TO_PT);
    put(out, option::page_numbering, values.page_numbering);
    put(out, option::page_start_no, values.page_start_no);
    put(out, option::page_number_mode, values.page_number_mode.toStdString());
    put(out, option::page_position, values.page_position.toStdString());
    put(out, option::merge, values.merge);
    put(out, option::erv_file_names, values.erv_file_names);
    put(out, option::attachment_index, values.attachment_index);
    put(out, option::check_overlap, values.check_overlap);
    put(out, option::shrink_content, values.shrink_content);
    return out;
}

} // namespace lumarek
