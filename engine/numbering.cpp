/*
 * Reads from the settings which number a stamp carries and how its label is written, and turns a
 * position name into a placement. Nothing is kept between calls.
 */
#include "engine/numbering.h"

#include "engine/settings_access.h"

namespace lumarek {

Placement read_position(std::string_view name) {
    const Band band = name.starts_with("Oben") ? Band::Top : Band::Bottom;
    Align align = Align::Right;
    if (name.ends_with("links"))
        align = Align::Left;
    else if (name.ends_with("mittig"))
        align = Align::Centre;
    return {band, align};
}

long long attachment_number(const Settings& s, long long file_index) {
    return required_integer(s, "start_no") + file_index;
}

long long page_number(const Settings& s, long long page_offset, long long pages_before) {
    const bool restart = text_or(s, "page_number_mode", "") == mode_per_attachment;
    // With a start of 1 and 12 pages before, the first page (offset 0) becomes 13 when counting on
    // and 1 when restarting. Any other mode text, or none, counts on.
    const long long offset = restart ? page_offset : pages_before + page_offset;
    return integer_or(s, "page_start_no", 1) + offset;
}

std::string number_label(const Settings& s, long long number) {
    const std::string prefix = text_or(s, "prefix", "");
    const std::string digits = std::to_string(number);
    if (prefix.empty())
        return digits;
    const bool line_break = text_or(s, "separator", "") == "Zeilenumbruch";
    return prefix + (line_break ? "\n" : " ") + digits;
}

} // namespace lumarek
