#include "engine/rules/numbering_options.h"

#include "engine/rules/option_table.h"

#include <cmath>
#include <variant>

namespace lumarek {

namespace {

// The defaults of every option.
const Options& defaults() {
    static const Options values;
    return values;
}

const Settings* member(const Settings& s, const OptionKey& option) {
    if (!s.is_object())
        return nullptr;
    const auto it = s.find(option.key);
    return it == s.end() ? nullptr : &*it;
}

std::optional<std::string> text(const Settings& s, const OptionKey& option) {
    const Settings* value = member(s, option);
    if (!value || !value->is_string())
        return std::nullopt;
    return value->get<std::string>();
}

std::string text_or_default(const Settings& s, const OptionKey& option) {
    return text(s, option).value_or(defaults().*std::get<std::string Options::*>(option.member));
}

// A whole number, or a JSON number cut toward zero.
std::optional<long long> integer(const Settings& s, const OptionKey& option) {
    const Settings* value = member(s, option);
    if (!value)
        return std::nullopt;
    if (value->is_number_integer())
        return value->get<long long>();
    if (!value->is_number_float())
        return std::nullopt;
    const double whole = std::trunc(value->get<double>());
    if (!std::isfinite(whole) || std::fabs(whole) > 9.0e15)
        return std::nullopt;
    return static_cast<long long>(whole);
}

std::optional<double> number(const Settings& s, const OptionKey& option) {
    const Settings* value = member(s, option);
    if (!value || !value->is_number() || !std::isfinite(value->get<double>()))
        return std::nullopt;
    return value->get<double>();
}

// Any other text, or none, is the first choice.
template <typename Enum> Enum choice(const Settings& s, const OptionKey& option) {
    const std::string name = text_or_default(s, option);
    for (std::size_t i = 0; i < option.choices.size(); ++i)
        if (option.choices[i] == name)
            return Enum(i);
    return Enum(0);
}

bool default_flag(const OptionKey& option) {
    if (const auto* shared = std::get_if<bool Switches::*>(&option.member))
        return defaults().*(*shared);
    return defaults().*std::get<bool Options::*>(option.member);
}

} // namespace

bool read_flag(const Settings& s, const OptionKey& option) {
    const Settings* value = member(s, option);
    return value ? is_truthy(*value) : default_flag(option);
}

Switches read_switches(const Settings& s) {
    Switches out;
    for (const OptionKey* option : option_table)
        if (const auto* shared = std::get_if<bool Switches::*>(&option->member))
            out.*(*shared) = read_flag(s, *option);
    return out;
}

Placement read_position(std::string_view name) {
    Placement placement;
    placement.band = name.starts_with("Oben") ? Band::Top : Band::Bottom;
    if (name.ends_with("links"))
        placement.align = Align::Left;
    else if (name.ends_with("mittig"))
        placement.align = Align::Centre;
    return placement;
}

bool is_truthy(const Settings& value) {
    switch (value.type()) {
    case Settings::value_t::null:
        return false;
    case Settings::value_t::boolean:
        return value.get<bool>();
    case Settings::value_t::number_integer:
    case Settings::value_t::number_unsigned:
    case Settings::value_t::number_float:
        return value.get<double>() != 0.0;
    case Settings::value_t::string:
        return !value.get_ref<const std::string&>().empty();
    case Settings::value_t::array:
    case Settings::value_t::object:
        return !value.empty();
    default:
        return true;
    }
}

NumberingOptions numbering_options(const Settings& snapshot) {
    const std::optional<std::string> position = text(snapshot, option::position);
    std::optional<Placement> placement;
    if (position)
        placement = read_position(*position);

    std::optional<PageNumbering> page_numbering;
    if (read_flag(snapshot, option::page_numbering)) {
        const std::string page_position = text_or_default(snapshot, option::page_position);
        page_numbering = PageNumbering{
            integer(snapshot, option::page_start_no).value_or(defaults().page_start_no),
            choice<PageNumberMode>(snapshot, option::page_number_mode),
            read_position(page_position), position == page_position};
    }

    return {
        read_switches(snapshot),
        {integer(snapshot, option::start_no), option::start_no.key},
        text_or_default(snapshot, option::prefix),
        choice<Separator>(snapshot, option::separator),
        {placement, option::position.key},
        {number(snapshot, option::font_size), option::font_size.key},
        {number(snapshot, option::margin_x), option::margin_x.key},
        {number(snapshot, option::margin_y), option::margin_y.key},
        page_numbering,
    };
}

} // namespace lumarek
