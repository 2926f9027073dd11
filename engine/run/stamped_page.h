#pragma once

#include "engine/rules/numbering_options.h"

#include <string>
#include <variant>
#include <vector>

namespace lumarek {

// A rectangle of an image in whole pixels, from its top left corner.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The pixels of a rendered page: 8-bit RGB samples, rows `stride` bytes apart.
struct PageImage {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<unsigned char> samples;
    // The labels (attachment label, page number) that cover content on the page as
    // rendered, where their glyphs are; found only with the check on.
    std::vector<PixelRect> covering_labels;
};

// One page of a file as the batch run stamps it.
struct StampedPageRequest {
    std::string path; // UTF-8
    const NumberingOptions* options = nullptr;
    long long file_index = 0;
    int page_index = 0;
    long long pages_before = 0;
    double zoom = 2; // pixels per point
    // The scale the run shrinks the file's content to: content_scale_of the survey step's
    // survey (survey_step.h).
    double content_scale = 1;
    // Opens a file that has one; empty for any other.
    std::string password = {};
};

// The page stamped in a copy (the file is only read) and rendered as the run writes it,
// or the German text of why it cannot be.
std::variant<PageImage, std::string> render_stamped_page(const StampedPageRequest& request);

} // namespace lumarek
