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
    // takes then unless the value is required; a flag is on then when it is not 0.
    double number = 0;
    std::string_view text = {};
    std::span<const std::string_view> choices = {};
    // The engine refuses to stamp without it.
    bool required = false;
    // Part of a numbering template.
    bool in_template = false;
    // The command-line option that sets it; a flag also has its "--no-" form.
    std::string_view flag = {};
    // The range the form allows for a number.
    double min = 0;
    double max = 0;
    // A flag that setting this value switches on.
    std::string_view switches_on = {};
    // What the form calls it, for the command line's help.
    std::string_view label = {};
};

namespace option {
using enum OptionType;
inline constexpr double largest_number = 999999;

inline constexpr OptionKey folder{.key = "folder", .type = Text};
inline constexpr OptionKey start_no{.key = "start_no",
                                    .type = Integer,
                                    .number = 1,
                                    .required = true,
                                    .in_template = true,
                                    .flag = "--start",
                                    .max = largest_number,
                                    .label = "Startnummer"};
inline constexpr OptionKey prefix{
    .key = "prefix", .type = Text, .in_template = true, .flag = "--prefix", .label = "Präfix"};
inline constexpr OptionKey separator{.key = "separator",
                                     .type = Choice,
                                     .text = separator_names[0],
                                     .choices = separator_names,
                                     .in_template = true,
                                     .flag = "--separator",
                                     .label = "Nach Präfix"};
inline constexpr OptionKey position{.key = "position",
                                    .type = Choice,
                                    .text = position_names[5],
                                    .choices = position_names,
                                    .required = true,
                                    .in_template = true,
                                    .flag = "--position",
                                    .label = "Position"};
inline constexpr OptionKey font_size{.key = "font_size",
                                     .type = Number,
                                     .number = 10,
                                     .required = true,
                                     .in_template = true,
                                     .flag = "--font-size",
                                     .min = 6,
                                     .max = 36,
                                     .label = "Schriftgröße"};
// The form's margins; without them the form takes the point values below.
inline constexpr OptionKey margin_x_mm{.key = "margin_x_mm",
                                       .type = Number,
                                       .in_template = true,
                                       .flag = "--margin-x",
                                       .max = 70,
                                       .label = "Rand horizontal in mm"};
inline constexpr OptionKey margin_y_mm{.key = "margin_y_mm",
                                       .type = Number,
                                       .in_template = true,
                                       .flag = "--margin-y",
                                       .max = 70,
                                       .label = "Rand vertikal in mm"};
// The margins in points, as the engine reads them; the form writes them beside the
// millimetres. Their default is the form's when the settings hold no margin at all.
inline constexpr OptionKey margin_x{
    .key = "margin_x", .type = Number, .number = 24, .required = true};
inline constexpr OptionKey margin_y{
    .key = "margin_y", .type = Number, .number = 24, .required = true};
inline constexpr OptionKey page_numbering{
    .key = "page_numbering", .type = Flag, .in_template = true};
inline constexpr OptionKey page_start_no{.key = "page_start_no",
                                         .type = Integer,
                                         .number = 1,
                                         .in_template = true,
                                         .flag = "--page-start",
                                         .max = largest_number,
                                         .label = "Startnummer der Seiten"};
// Its flag names the mode and so switches page numbers on; "--no-page-numbers" off.
inline constexpr OptionKey page_number_mode{.key = "page_number_mode",
                                            .type = Choice,
                                            .text = page_number_modes[0],
                                            .choices = page_number_modes,
                                            .in_template = true,
                                            .flag = "--page-numbers",
                                            .switches_on = "page_numbering",
                                            .label = "Seitennummern mit dieser Zählweise"};
inline constexpr OptionKey page_position{.key = "page_position",
                                         .type = Choice,
                                         .text = position_names[4],
                                         .choices = position_names,
                                         .in_template = true,
                                         .flag = "--page-position",
                                         .label = "Position der Seitennummer"};
inline constexpr OptionKey merge{.key = "merge",
                                 .type = Flag,
                                 .in_template = true,
                                 .flag = "--merge",
                                 .label = "Zusätzlich alle PDFs zusammenführen"};
// Copies named as the courts' electronic intake accepts them.
inline constexpr OptionKey erv_file_names{.key = "erv_file_names",
                                          .type = Flag,
                                          .in_template = true,
                                          .flag = "--erv-names",
                                          .label =
                                              "Dateinamen für den elektronischen Rechtsverkehr"};
// A table of the attachments beside the copies, and at the front of the merged file.
inline constexpr OptionKey attachment_index{.key = "attachment_index",
                                            .type = Flag,
                                            .in_template = true,
                                            .flag = "--index",
                                            .label = "Anlagenverzeichnis erstellen"};
// Every stamped page is checked for content under its labels.
inline constexpr OptionKey check_overlap{.key = "check_overlap",
                                         .type = Flag,
                                         .number = 1,
                                         .in_template = true,
                                         .flag = "--check-overlap",
                                         .label = "Überdeckung prüfen"};
// Makes room for the labels where they would cover content; works with the check only.
inline constexpr OptionKey shrink_content{
    .key = "shrink_content",
    .type = Flag,
    .in_template = true,
    .flag = "--shrink-content",
    .label = "Seiteninhalt verkleinern, wenn die Beschriftung Inhalt überdeckt"};
} // namespace option

// Every option in the order a settings snapshot writes the ones it lacks.
inline constexpr std::array<const OptionKey*, 19> option_table = {
    &option::folder,           &option::start_no,         &option::prefix,
    &option::separator,        &option::position,         &option::font_size,
    &option::margin_x_mm,      &option::margin_y_mm,      &option::margin_x,
    &option::margin_y,         &option::page_numbering,   &option::page_start_no,
    &option::page_number_mode, &option::page_position,    &option::merge,
    &option::erv_file_names,   &option::attachment_index, &option::check_overlap,
    &option::shrink_content};

} // namespace lumarek
