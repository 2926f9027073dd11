/*
 * Translates the form's values into the engine's terms: selector texts become enums and
 * placements, millimetres become points and megabytes bytes. Empty positions are replaced by their
 * defaults before they are read.
 */
#include "engine/rules/numbering_options.h"

#include "engine/rules/option_table.h"

namespace lumarek {

namespace {

// The item's place in the row's choices; an empty or unknown text is the first choice.
template <typename Enum> Enum choice(const OptionKey& option, std::string_view name) {
    // The index is cast straight to the enum, so the choices must stay in the enumerators' order:
    // "Zeilenumbruch" at index 1 becomes LineBreak.
    for (std::size_t i = 0; i < option.choices.size(); ++i)
        if (option.choices[i] == name)
            return Enum(i);
    return Enum(0);
}

// A selector left empty stands for its default, as the settings file writes it.
std::string_view chosen(const std::string& value, const std::string& fallback) {
    // The view points into one of the two strings, so both must outlive it.
    return value.empty() ? fallback : value;
}

} // namespace

Placement read_position(std::string_view name) {
    Placement placement;
    placement.band = name.starts_with("Oben") ? Band::Top : Band::Bottom;
    if (name.ends_with("links"))
        placement.align = Align::Left;
    else if (name.ends_with("mittig"))
        placement.align = Align::Centre;
    return placement;
}

NumberingOptions numbering_options(const Options& values) {
    static const Options defaults;
    const std::string_view position = chosen(values.position, defaults.position);

    std::optional<PageNumbering> page_numbering;
    if (values.page_numbering) {
        const std::string_view page_position = chosen(values.page_position, defaults.page_position);
        // The position texts are compared after defaults are filled in: two empty selectors give
        // "Unten rechts" and "Unten mittig", so the labels stay separate.
        page_numbering =
            PageNumbering{values.page_start_no,
                          choice<PageNumberMode>(option::page_number_mode, values.page_number_mode),
                          read_position(page_position), position == page_position};
    }

    NumberingOptions out;
    static_cast<Switches&>(out) = values;
    static_cast<LabelGeometry&>(out) = {
        values.start_no,
        values.prefix,
        choice<Separator>(option::separator, values.separator),
        read_position(position),
        values.font_size,
        values.margin_x_mm * MM_TO_PT,
        values.margin_y_mm * MM_TO_PT,
        page_numbering,
    };
    // Widened first so that the product is not computed in int; 190 gives 190'000'000.
    out.message_limit = std::uint64_t(values.message_limit_mb) * 1'000'000;
    return out;
}

} // namespace lumarek
