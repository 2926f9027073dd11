#pragma once

#include "engine/numbering_options.h"

#include <string>
#include <variant>
#include <vector>

namespace lumarek {

// The pixels of a rendered page: 8-bit RGB samples, rows `stride` bytes apart.
struct PageImage {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<unsigned char> samples;
};

// One page of a file as the batch run stamps it.
struct StampedPageRequest {
    std::string path; // UTF-8
    const NumberingOptions* options = nullptr;
    long long file_index = 0;
    int page_index = 0;
    long long pages_before = 0;
    double zoom = 2; // pixels per point
};

// The page stamped in a copy (the file is only read) and rendered, or the German text
// of why it cannot be.
std::variant<PageImage, std::string> render_stamped_page(const StampedPageRequest& request);

} // namespace lumarek
