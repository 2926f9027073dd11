/*
 * Turns a file's or page's position in the run into the number stamped for it, and that number
 * into label text. Nothing here keeps state.
 */
#include "engine/rules/numbering.h"

namespace lumarek {

long long attachment_number(const NumberingOptions& options, long long file_index) {
    return options.start_no + file_index;
}

long long page_number(const PageNumbering& numbering, long long page_offset,
                      long long pages_before) {
    const bool restart = numbering.mode == PageNumberMode::PerAttachment;
    // With start_no 1, page_offset 2 and pages_before 10, PerAttachment gives 3 and Continuous 13.
    return numbering.start_no + (restart ? page_offset : pages_before + page_offset);
}

std::string number_label(const NumberingOptions& options, long long number) {
    const std::string digits = std::to_string(number);
    if (options.prefix.empty())
        return digits;
    return options.prefix + (options.separator == Separator::LineBreak ? "\n" : " ") + digits;
}

} // namespace lumarek
