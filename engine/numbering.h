#pragma once

#include "engine/settings_object.h"

#include <array>
#include <string>
#include <string_view>

namespace lumarek {

inline constexpr std::array<std::string_view, 6> position_names = {
    "Oben links", "Oben mittig", "Oben rechts", "Unten links", "Unten mittig", "Unten rechts"};
inline constexpr std::array<std::string_view, 2> separator_names = {"Leerzeichen", "Zeilenumbruch"};
inline constexpr std::string_view mode_continuous = "Über alle Anhänge fortlaufend";
inline constexpr std::string_view mode_per_attachment = "Pro Anhang neu beginnen";
inline constexpr std::array<std::string_view, 2> page_number_modes = {mode_continuous,
                                                                      mode_per_attachment};

enum class Band { Top, Bottom };
enum class Align { Left, Centre, Right };

struct Placement {
    Band band;
    Align align;
    bool operator==(const Placement&) const = default;
};

// Any text is read, by exact comparison: "Oben…" is the top band, everything else the
// bottom; "…links" is left, "…mittig" centred, everything else right.
Placement read_position(std::string_view name);

long long attachment_number(const Settings& s, long long file_index);
long long page_number(const Settings& s, long long page_offset, long long pages_before = 0);
std::string number_label(const Settings& s, long long number);

} // namespace lumarek
