#pragma once

#include "engine/rules/numbering_options.h"

#include <string>

namespace lumarek {

long long attachment_number(const NumberingOptions& options, long long file_index);
// `page_offset` counts within the file, `pages_before` the pages counted before it.
long long page_number(const PageNumbering& numbering, long long page_offset,
                      long long pages_before = 0);
std::string number_label(const NumberingOptions& options, long long number);

} // namespace lumarek
