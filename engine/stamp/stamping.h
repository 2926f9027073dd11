#pragma once

#include "engine/pdf/pdf_document.h"
#include "engine/rules/numbering_options.h"

#include <optional>
#include <string>
#include <vector>

namespace lumarek {

// Font size and margins of every label, in points, and whether it stands on white.
struct LabelStyle {
    double font_size = 10;
    double margin_x = 0;
    double margin_y = 0;
    bool white_background = false;
};

// Between a label's glyphs and the edge of its white background: a millimetre.
inline constexpr double background_padding = 72 / 25.4;

// Fails with the settings' error when one of them is missing.
LabelStyle label_style(const NumberingOptions& options);

struct LabelBox {
    PdfRect box;
    TextAlign align;
};

// The box one label of `lines` lines takes on a page of the given size; pure arithmetic.
LabelBox label_box(PageSize page, Placement placement, int lines, const LabelStyle& style,
                   FontMetrics metrics);

void add_number(PdfPage& page, const std::string& label, const LabelStyle& style,
                Placement placement);

struct StampedNumbers {
    long long attachment;
    std::optional<long long> page;
};

// One label as a page receives it: the attachment's, the page number, or both joined.
struct PlannedLabel {
    std::string text;
    Placement placement;
};

struct PageLabels {
    StampedNumbers numbers;
    std::vector<PlannedLabel> labels;
};

// What add_page_numbering stamps on one page, without touching it.
PageLabels page_labels(const NumberingOptions& options, long long file_index, long long page_offset,
                       long long pages_before = 0);

// Where the label's glyphs go on a page of this size, in page space.
PdfRect label_extent(PageSize page, const PlannedLabel& label, const LabelStyle& style);

StampedNumbers add_page_numbering(PdfPage& page, const NumberingOptions& options,
                                  long long file_index, long long page_offset,
                                  long long pages_before = 0);

} // namespace lumarek
