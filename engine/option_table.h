#pragma once

#include <array>
#include <span>
#include <string_view>

namespace lumarek {

// The selectors' items: German display names, stored in the settings as they are shown.
inline constexpr std::array<std::string_view, 6> position_names = {
    "Oben links", "Oben mittig", "Oben rechts", "Unten links", "Unten mittig", "Unten rechts"};
// In the order of `Separator`.
inline constexpr std::array<std::string_view, 2> separator_names = {"Leerzeichen", "Zeilenumbruch"};
// In the order of `PageNumberMode`.
inline constexpr std::array<std::string_view, 2> page_number_modes = {
    "Über alle Anhänge fortlaufend", "Pro Anhang neu beginnen"};

enum class OptionType { Integer, Number, Text, Choice, Flag };

// One member of the settings object that numbering reads or the form stores.
struct OptionKey {
    std::string_view key;
    OptionType type;
    // What the form shows when the settings hold no readable value, and what the engine
    // takes then unless the value is required.
    double number = 0;
    std::string_view text = {};
    std::span<const std::string_view> choices = {};
    // The engine refuses to stamp without it.
    bool required = false;
    // Part of a numbering template.
    bool in_template = false;
};

namespace option {
using enum OptionType;
inline constexpr OptionKey folder{"folder", Text};
inline constexpr OptionKey start_no{"start_no", Integer, 1, {}, {}, true, true};
inline constexpr OptionKey prefix{"prefix", Text, 0, "", {}, false, true};
inline constexpr OptionKey separator{"separator",     Choice, 0,   separator_names[0],
                                     separator_names, false,  true};
inline constexpr OptionKey position{"position",     Choice, 0,   position_names[5],
                                    position_names, true,   true};
inline constexpr OptionKey font_size{"font_size", Number, 10, {}, {}, true, true};
// The form's margins; without them the form takes the point values below.
inline constexpr OptionKey margin_x_mm{"margin_x_mm", Number, 0, {}, {}, false, true};
inline constexpr OptionKey margin_y_mm{"margin_y_mm", Number, 0, {}, {}, false, true};
// The margins in points, as the engine reads them; the form writes them beside the
// millimetres. Their default is the form's when the settings hold no margin at all.
inline constexpr OptionKey margin_x{"margin_x", Number, 24, {}, {}, true};
inline constexpr OptionKey margin_y{"margin_y", Number, 24, {}, {}, true};
inline constexpr OptionKey page_numbering{"page_numbering", Flag, 0, {}, {}, false, true};
inline constexpr OptionKey page_start_no{"page_start_no", Integer, 1, {}, {}, false, true};
inline constexpr OptionKey page_number_mode{"page_number_mode", Choice, 0,   page_number_modes[0],
                                            page_number_modes,  false,  true};
inline constexpr OptionKey page_position{"page_position", Choice, 0,   position_names[4],
                                         position_names,  false,  true};
inline constexpr OptionKey merge{"merge", Flag, 0, {}, {}, false, true};
} // namespace option

// Every option in the order a settings snapshot writes the ones it lacks.
inline constexpr std::array<const OptionKey*, 15> option_table = {
    &option::folder,           &option::start_no,       &option::prefix,
    &option::separator,        &option::position,       &option::font_size,
    &option::margin_x_mm,      &option::margin_y_mm,    &option::margin_x,
    &option::margin_y,         &option::page_numbering, &option::page_start_no,
    &option::page_number_mode, &option::page_position,  &option::merge};

} // namespace lumarek
