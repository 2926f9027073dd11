#pragma once

#include "engine/base/page_geometry.h"
#include "engine/rules/attachment_index.h"

#include <functional>
#include <string>
#include <vector>

namespace lumarek {

// Where the index's text and rules stand on its pages: page space, points, A4 portrait.
inline constexpr PageSize index_page_size{595.276, 841.89};

struct PlacedText {
    double x = 0;
    double baseline = 0;
    double size = 0;
    std::string text; // one line, UTF-8
};

struct PlacedRule {
    double left = 0, right = 0, y = 0;
    bool strong = false; // under the column heads; the rows' rules are thin and grey
};

struct IndexPage {
    std::vector<PlacedText> texts;
    std::vector<PlacedRule> rules;
};

// The area a row takes, to link it to its attachment.
struct IndexRowPlace {
    int page = 0;
    PdfRect box;
};

struct IndexLayout {
    std::vector<IndexPage> pages;
    std::vector<IndexRowPlace> rows; // one for each of the index's rows
};

// The width of one line of text at a font size, in points.
using TextWidth = std::function<double(const std::string& text, double size)>;

// The title and the folder's name on the first page, then the table: the column heads on
// every page, long cells wrapped at blanks, "_", "-" and "/" (a word longer than its column
// anywhere), a row never split across pages.
IndexLayout lay_out_index(const AttachmentIndex& index, const TextWidth& width,
                          const FontMetrics& metrics);

} // namespace lumarek
