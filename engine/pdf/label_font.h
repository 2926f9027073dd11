#pragma once
// The label font's glyphs and the numbers of content streams, shared by everything the
// engine writes as text. Included only by engine sources.

#include "engine/pdf/mupdf_context.h"

#include <string>
#include <vector>

namespace lumarek {

struct ShapedLine {
    std::vector<int> glyphs;
    std::vector<double> advances; // of each glyph, points
    double width = 0;             // points
};

// One line of glyphs for each line of `text` (UTF-8, lines split at '\n'). Refuses a
// character the font lacks: it would print as an empty box or nothing at all.
std::vector<ShapedLine> shape_lines(fz_context* ctx, fz_font* font, const std::string& text,
                                    double font_size);

// Binds the embedded Helvetica under a resource name that is free on this page (or
// already bound to this very font) and returns that name in `name`. Raises MuPDF's errors:
// call it inside `guarded`.
void bind_font(fz_context* ctx, pdf_page* page, fz_font* font, char* name, size_t name_size);

// The line's glyphs as a hex string operand, for a font with two-byte codes.
std::string glyph_string(const ShapedLine& line);

// A number as a content stream writes it, whatever the locale: short, and never "-0".
std::string pdf_number(double value);

} // namespace lumarek
