#pragma once

#include <array>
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

} // namespace lumarek
