#pragma once

#include "engine/base/page_geometry.h"

#include <string>
#include <vector>

namespace lumarek {

// What the window shows of a source file before any run, learned by opening it as a run
// would.
struct FileFacts {
    bool opens = false;
    // Why the file does not open (German); empty when it opens.
    std::string failure;
    bool signed_file = false; // it carries a digital signature
    std::vector<PageSize> page_sizes;

    int page_count() const { return int(page_sizes.size()); }
    bool operator==(const FileFacts&) const = default;
};

// Opens the file at `path` (UTF-8) once and closes it. Never throws.
FileFacts file_facts(const std::string& path);

} // namespace lumarek
