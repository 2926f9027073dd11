#pragma once

#include "engine/base/page_geometry.h"
#include "engine/base/pdf_error.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumarek {

// What the window shows of a source file before any run, learned by opening it as a run
// would.
struct FileFacts {
    bool opens = false;
    // A copy of it can be written: a file that opens may still fail when it is saved.
    bool copy_writable = false;
    // Why the file does not open, or no copy of it can be written, as the user reads it;
    // empty when it can be numbered.
    std::string failure;
    ErrorKind failure_kind = ErrorKind::General;
    bool signed_file = false; // it carries a digital signature
    // Pages (from 0) without a text layer of their own, which text recognition reads.
    std::vector<int> pages_without_text;
    std::vector<PageSize> page_sizes;
    // An image file's pictures as its copy stores them, and as it stores them reduced for
    // filing; 0 for a PDF, whose copy keeps its content.
    std::uint64_t picture_bytes = 0;
    std::uint64_t filed_picture_bytes = 0;

    int page_count() const { return int(page_sizes.size()); }
    // A run can number it; one that cannot would leave its number out.
    bool numberable() const { return opens && copy_writable; }
    bool operator==(const FileFacts&) const = default;
};

// Opens the file at `path` (UTF-8) once, with `password` where it has one, and closes it.
// Never throws.
FileFacts file_facts(const std::string& path, const std::string& password = {});

} // namespace lumarek
