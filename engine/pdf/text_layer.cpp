#include "engine/pdf/text_layer.h"

#include "engine/pdf/label_font.h"
#include "engine/pdf/page_content.h"
#include "engine/pdf/pdf_document.h"
#include "engine/pdf/pdf_handles.h"
#include "engine/pdf/scan_geometry.h"

#include <QString>

#include <cmath>
#include <unordered_map>

namespace lumarek {

using mupdf::guarded;

namespace {

struct Glyph {
    int gid = 0;
    float advance = 0; // at size 1
};

// The label font's glyph for a character, 0 where it has none. One cache per thread, as
// the font is.
Glyph glyph_of(fz_context* ctx, fz_font* font, char32_t c) {
    thread_local std::unordered_map<char32_t, Glyph> known;
    const auto found = known.find(c);
    if (found != known.end())
        return found->second;
    const int unicode = int(c);
    Glyph glyph;
    glyph.gid =
        guarded(ctx, Problem::UseFont, [&] { return fz_encode_character(ctx, font, unicode); });
    const int gid = glyph.gid;
    if (gid != 0)
        glyph.advance =
            guarded(ctx, Problem::UseFont, [&] { return fz_advance_glyph(ctx, font, gid, 0); });
    known.emplace(c, glyph);
    return glyph;
}

// From the pixels of the render the words were read from to the page's PDF user space.
fz_matrix pixels_to_user_space(fz_context* ctx, pdf_page* page, const PageRender& render) {
    fz_rect mediabox;
    fz_matrix to_page_space;
    pdf_page_transform(ctx, page, &mediabox, &to_page_space);
    return fz_concat(fz_invert_matrix(page_to_pixels(ctx, page, render)),
                     fz_invert_matrix(to_page_space));
}

std::string matrix_operand(const fz_matrix& m) {
    return pdf_number(m.a) + " " + pdf_number(m.b) + " " + pdf_number(m.c) + " " + pdf_number(m.d) +
           " " + pdf_number(m.e) + " " + pdf_number(m.f);
}

// One word in the current font size, starting at its box's left edge on its baseline and
// stretched to its box; `Tm` flips the glyphs upright in the pixels' downward y.
std::string word_operators(fz_context* ctx, fz_font* font, const RecognisedWord& word,
                           double font_size) {
    ShapedLine glyphs;
    double width = 0;
    for (char32_t c : QString::fromStdString(word.text).toStdU32String()) {
        const Glyph glyph = glyph_of(ctx, font, c);
        if (glyph.gid == 0)
            continue; // a character the font lacks is left out rather than shown wrong
        glyphs.glyphs.push_back(glyph.gid);
        width += glyph.advance * font_size;
    }
    if (glyphs.glyphs.empty() || width <= 0)
        return {};
    // Viewers join words of a line only where a space stands between them.
    if (!word.line_end) {
        const Glyph space = glyph_of(ctx, font, U' ');
        if (space.gid != 0)
            glyphs.glyphs.push_back(space.gid);
    }
    const double stretch = std::max(1.0, std::round(100 * (word.right - word.left) / width));
    return "1 0 0 -1 " + std::to_string(word.left) + " " + std::to_string(word.baseline) + " Tm " +
           pdf_number(stretch) + " Tz " + glyph_string(glyphs) + " Tj\n";
}

} // namespace

void add_text_layer(PdfPage& page, const RecognisedPage& text) {
    if (text.words.empty())
        return;
    refuse_if_saved(page.document_state());
    fz_context* ctx = mupdf::context();
    fz_font* font = mupdf::helvetica(ctx);
    pdf_page* p = raw(page);
    const PageRender render = text.render;
    const fz_matrix to_user_space = guarded(ctx, Problem::ReadPageGeometry,
                                            [&] { return pixels_to_user_space(ctx, p, render); });
    char font_name[24] = {};
    guarded(ctx, Problem::EmbedFont, [&] { bind_font(ctx, p, font, font_name, sizeof font_name); });

    const FontMetrics metrics = helvetica_metrics();
    const double em_height = metrics.ascender - metrics.descender;
    std::string content = "q\n" + matrix_operand(to_user_space) + " cm\nBT\n3 Tr 0 Tc 0 Tw 0 Ts\n";
    double font_size = 0;
    for (const RecognisedWord& word : text.words) {
        const double size = std::max(1.0, std::round(word.line_height / em_height));
        if (size != font_size) {
            font_size = size;
            content += "/" + std::string(font_name) + " " + pdf_number(size) + " Tf\n";
        }
        content += word_operators(ctx, font, word, font_size);
    }
    content += "ET\nQ\n";
    const char* data = content.data();
    const size_t size = content.size();
    guarded(ctx, Problem::WriteLabel, [&] { mupdf::prepend_page_content(ctx, p, data, size); });
}

} // namespace lumarek
