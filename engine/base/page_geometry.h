#pragma once

// The engine's words for places on a page, shared by the arithmetic and the PDF layer.

namespace lumarek {

// Page space: PDF points, origin at the top left of the page as displayed (after the
// CropBox and /Rotate are applied), y growing downwards.
struct PdfRect {
    double left = 0, top = 0, right = 0, bottom = 0;
};

struct PageSize {
    double width = 0, height = 0;
};

struct FontMetrics {
    double ascender = 0;  // above the baseline, per unit of font size
    double descender = 0; // below the baseline, negative
};

enum class TextAlign { Left, Centre, Right };

} // namespace lumarek
