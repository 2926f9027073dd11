#pragma once

#include "engine/rules/option_names.h"
#include "engine/rules/options.h"

#include <array>
#include <span>
#include <string_view>
#include <variant>

namespace lumarek {

// The margins in points, kept in the settings file beside the millimetres the form holds.
struct InPoints {
    double Options::*millimetres;
};

// Where `Options` holds an option, and so its type: text (a choice when the row names
// items), whole number, decimal number, yes/no.
using OptionMember = std::variant<std::string Options::*, int Options::*, double Options::*,
                                  bool Options::*, bool Switches::*, InPoints>;

enum class OptionType { Integer, Number, Text, Choice, Flag };

// One member of the settings object: its key, where the typed value holds it, and what
// the templates, the command line and the form make of it.
//
// Stored values (settings.json, a template, the command line's --settings) are read
// leniently, each row by the rules of its type, into the values a form can show: a whole
// number from a JSON number cut toward zero or from a text of digits, a decimal number
// from a JSON number or a decimal text, each limited to its range and rounded to its
// decimals; a text that is none of a choice's items becomes the first item; a missing or
// unreadable value is the default in `Options`. Yes/no values: false, null, 0, "", [] and
// {} are no, everything else yes. See config/form_values.h.
struct OptionKey {
    std::string_view key;
    OptionMember member;
    std::span<const std::string_view> choices = {};
    // Part of a numbering template.
    bool in_template = false;
    // The command-line option that sets it; a flag also has its "--no-" form.
    std::string_view flag = {};
    // The range and decimals the form allows for a number.
    double min = 0;
    double max = 0;
    int decimals = 0;
    // A flag that setting this value switches on.
    std::string_view switches_on = {};
    // What the form calls it: a check box's text, the command line's help.
    std::string_view label = {};

    constexpr OptionType type() const {
        if (std::holds_alternative<std::string Options::*>(member))
            return choices.empty() ? OptionType::Text : OptionType::Choice;
        if (std::holds_alternative<int Options::*>(member))
            return OptionType::Integer;
        if (std::holds_alternative<double Options::*>(member) ||
            std::holds_alternative<InPoints>(member))
            return OptionType::Number;
        return OptionType::Flag;
    }
};

namespace option {
inline constexpr double largest_number = 999999;

inline constexpr OptionKey folder{.key = "folder", .member = &Options::folder};
inline constexpr OptionKey start_no{.key = "start_no",
                                    .member = &Options::start_no,
                                    .in_template = true,
                                    .flag = "--start",
                                    .max = largest_number,
                                    .label = "Startnummer"};
inline constexpr OptionKey prefix{.key = "prefix",
                                  .member = &Options::prefix,
                                  .in_template = true,
                                  .flag = "--prefix",
                                  .label = "Präfix"};
inline constexpr OptionKey separator{.key = "separator",
                                     .member = &Options::separator,
                                     .choices = separator_names,
                                     .in_template = true,
                                     .flag = "--separator",
                                     .label = "Nach Präfix"};
inline constexpr OptionKey position{.key = "position",
                                    .member = &Options::position,
                                    .choices = position_names,
                                    .in_template = true,
                                    .flag = "--position",
                                    .label = "Position"};
inline constexpr OptionKey font_size{.key = "font_size",
                                     .member = &Options::font_size,
                                     .in_template = true,
                                     .flag = "--font-size",
                                     .min = 6,
                                     .max = 36,
                                     .label = "Schriftgröße"};
// The form's margins; without them the form takes the point values below.
inline constexpr OptionKey margin_x_mm{.key = "margin_x_mm",
                                       .member = &Options::margin_x_mm,
                                       .in_template = true,
                                       .flag = "--margin-x",
                                       .max = 70,
                                       .decimals = 1,
                                       .label = "Rand horizontal in mm"};
inline constexpr OptionKey margin_y_mm{.key = "margin_y_mm",
                                       .member = &Options::margin_y_mm,
                                       .in_template = true,
                                       .flag = "--margin-y",
                                       .max = 70,
                                       .decimals = 1,
                                       .label = "Rand vertikal in mm"};
inline constexpr OptionKey margin_x{.key = "margin_x", .member = InPoints{&Options::margin_x_mm}};
inline constexpr OptionKey margin_y{.key = "margin_y", .member = InPoints{&Options::margin_y_mm}};
inline constexpr OptionKey page_numbering{.key = "page_numbering",
                                          .member = &Options::page_numbering,
                                          .in_template = true,
                                          .label = "Seitennummern aktivieren"};
inline constexpr OptionKey page_start_no{.key = "page_start_no",
                                         .member = &Options::page_start_no,
                                         .in_template = true,
                                         .flag = "--page-start",
                                         .max = largest_number,
                                         .label = "Startnummer der Seiten"};
// Its flag names the mode and so switches page numbers on; "--no-page-numbers" off.
inline constexpr OptionKey page_number_mode{.key = "page_number_mode",
                                            .member = &Options::page_number_mode,
                                            .choices = page_number_modes,
                                            .in_template = true,
                                            .flag = "--page-numbers",
                                            .switches_on = "page_numbering",
                                            .label = "Seitennummern mit dieser Zählweise"};
inline constexpr OptionKey page_position{.key = "page_position",
                                         .member = &Options::page_position,
                                         .choices = position_names,
                                         .in_template = true,
                                         .flag = "--page-position",
                                         .label = "Position der Seitennummer"};
inline constexpr OptionKey merge{.key = "merge",
                                 .member = &Switches::merge,
                                 .in_template = true,
                                 .flag = "--merge",
                                 .label = "Zusätzlich alle PDFs zusammenführen"};
inline constexpr OptionKey erv_file_names{.key = "erv_file_names",
                                          .member = &Switches::court_file_names,
                                          .in_template = true,
                                          .flag = "--erv-names",
                                          .label =
                                              "Dateinamen für den elektronischen Rechtsverkehr"};
inline constexpr OptionKey attachment_index{.key = "attachment_index",
                                            .member = &Switches::attachment_index,
                                            .in_template = true,
                                            .flag = "--index",
                                            .label = "Anlagenverzeichnis erstellen"};
inline constexpr OptionKey check_overlap{.key = "check_overlap",
                                         .member = &Switches::check_overlap,
                                         .in_template = true,
                                         .flag = "--check-overlap",
                                         .label = "Überdeckung prüfen"};
inline constexpr OptionKey shrink_content{
    .key = "shrink_content",
    .member = &Switches::shrink_content,
    .in_template = true,
    .flag = "--shrink-content",
    .label = "Seiteninhalt verkleinern, wenn die Beschriftung Inhalt überdeckt"};
inline constexpr OptionKey recognize_text{
    .key = "recognize_text",
    .member = &Switches::recognize_text,
    .in_template = true,
    .flag = "--ocr",
    .label = "Gescannte Seiten durchsuchbar machen (Texterkennung)"};
inline constexpr OptionKey label_background{.key = "label_background",
                                            .member = &Switches::label_background,
                                            .in_template = true,
                                            .flag = "--label-background",
                                            .label = "Beschriftung mit weißem Hintergrund"};
inline constexpr OptionKey split_messages{.key = "split_messages",
                                          .member = &Switches::split_messages,
                                          .in_template = true,
                                          .flag = "--split-messages",
                                          .label = "Für mehrere Nachrichten aufteilen"};
inline constexpr OptionKey message_limit_mb{.key = "message_limit_mb",
                                            .member = &Options::message_limit_mb,
                                            .in_template = true,
                                            .flag = "--message-limit",
                                            .min = 1,
                                            .max = 200,
                                            .label = "Höchstens MB je Nachricht"};
inline constexpr OptionKey reduce_photos{.key = "reduce_photos",
                                         .member = &Switches::reduce_photos,
                                         .in_template = true,
                                         .flag = "--reduce-photos",
                                         .label = "Fotos für die Einreichung verkleinern"};
} // namespace option

// Every option in the order a settings file writes the ones it lacks.
inline constexpr auto option_table = std::to_array<const OptionKey*>(
    {&option::folder,           &option::start_no,         &option::prefix,
     &option::separator,        &option::position,         &option::font_size,
     &option::margin_x_mm,      &option::margin_y_mm,      &option::margin_x,
     &option::margin_y,         &option::page_numbering,   &option::page_start_no,
     &option::page_number_mode, &option::page_position,    &option::merge,
     &option::erv_file_names,   &option::attachment_index, &option::check_overlap,
     &option::shrink_content,   &option::recognize_text,   &option::label_background,
     &option::split_messages,   &option::message_limit_mb,
     &option::reduce_photos});

} // namespace lumarek
