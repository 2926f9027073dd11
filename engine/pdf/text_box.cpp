/*
 * Writes text labels into a page and measures where their ink falls. Both paths shape the text
 * into lines and place them by the same pitch and alignment; writing then turns the lines into PDF
 * operators. A page's labels share one stream: the first label fences off the page's own content
 * and creates it, and later ones are appended to the text kept in page.labels and the whole stream
 * is compressed again. Positions are in page space, with y growing downwards, until the label's
 * own matrix takes them to user space.
 */
#include "engine/pdf/label_font.h"
#include "engine/pdf/mupdf_context.h"
#include "engine/pdf/own_labels.h"
#include "engine/pdf/page_content.h"
#include "engine/pdf/pdf_document.h"
#include "engine/pdf/pdf_handles.h"
#include "engine/pdf/short_deflate.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace lumarek {

using mupdf::guarded;

namespace {

// Line pitch as a multiple of the glyphs' full height; the label placement counts on it.
constexpr double line_pitch_factor = 1.075;

// From page space to the page's PDF user space.
fz_matrix user_space_of(fz_context* ctx, pdf_page* page) {
    fz_rect mediabox;
    fz_matrix ctm;
    pdf_page_transform(ctx, page, &mediabox, &ctm);
    return fz_invert_matrix(ctm);
}

// The outline's bounds of a glyph of the label font at size 1 (y upwards): the font's
// own glyph boxes are its whole bounding box. One cache per thread, as the font is.
fz_rect glyph_bounds(fz_context* ctx, fz_font* font, int gid) {
    // The key is the glyph alone, so every call on a thread must pass the same font.
    thread_local std::unordered_map<int, fz_rect> known;
    const auto found = known.find(gid);
    if (found != known.end())
        return found->second;
    const fz_rect bounds = guarded(ctx, Problem::UseFont, [&] {
        fz_path* outline = fz_outline_glyph(ctx, font, gid, fz_identity);
        // A glyph without an outline gets the empty rectangle, which is cached like any other.
        const fz_rect r =
            outline ? fz_bound_path(ctx, outline, nullptr, fz_identity) : fz_empty_rect;
        fz_drop_path(ctx, outline);
        return r;
    });
    known.emplace(gid, bounds);
    return bounds;
}

// Where a line of this width starts in the box.
double line_left(const PdfRect& box, double width, TextAlign align) {
    if (align == TextAlign::Centre)
        return box.left + (box.right - box.left - width) / 2;
    if (align == TextAlign::Right)
        return box.right - width;
    return box.left;
}

// Builds one self-contained label: the tag around it marks it as our own, and q and Q keep its
// matrix, colours and font from reaching the next label in the stream.
std::string label_operators(const fz_matrix& to_user_space, const char* font_name,
                            const std::vector<ShapedLine>& lines, const PdfRect& box,
                            double font_size, TextAlign align, const FontMetrics& metrics,
                            const std::optional<PdfRect>& background) {
    const fz_matrix& m = to_user_space;
    std::string out = "/" + std::string(own_label_tag) + " BMC\nq\n" + pdf_number(m.a) + " " +
                      pdf_number(m.b) + " " + pdf_number(m.c) + " " + pdf_number(m.d) + " " +
                      pdf_number(m.e) + " " + pdf_number(m.f) + " cm\n";
    // The white background is painted before the text, since later marks cover earlier ones.
    if (background)
        out += "1 g\n" + pdf_number(background->left) + " " + pdf_number(background->top) + " " +
               pdf_number(background->right - background->left) + " " +
               pdf_number(background->bottom - background->top) + " re f\n";
    // Set every part of the text state the label depends on; nothing is inherited.
    out += "BT\n/" + std::string(font_name) + " " + pdf_number(font_size) +
           " Tf\n0 Tc 0 Tw 100 Tz 0 TL 0 Ts 0 Tr\n0 g\n";
    // The descender is negative, so subtracting it adds its depth. With an ascender of 0.9 and a
    // descender of -0.2, size 10 gives a glyph height of 11 and a pitch of 11.825.
    const double pitch = font_size * (metrics.ascender - metrics.descender) * line_pitch_factor;
    double baseline = box.top + font_size * metrics.ascender;
    for (const ShapedLine& line : lines) {
        const double x = line_left(box, line.width, align);
        if (!line.glyphs.empty()) {
            // The page-space matrix has y growing downwards; flip the glyphs upright.
            out += "1 0 0 -1 " + pdf_number(x) + " " + pdf_number(baseline) + " Tm\n" +
                   glyph_string(line) + " Tj\n";
        }
        // An empty line writes no operators but still takes up its height.
        baseline += pitch;
    }
    out += "ET\nQ\nEMC\n";
    return out;
}

// Closes every state the page's content left open, then the fence before it.
std::string closing_fence(int open_states) {
    std::string out = "\n";
    // The loop runs once more than there are open states, the extra Q being for the fence: 2 open
    // states give three, none gives one.
    for (int i = 0; i <= open_states; ++i)
        out += "Q\n";
    return out;
}

} // namespace

// Returns the bounds of the ink in page space without touching any page. The pitch, first baseline
// and line starts must stay equal to those in label_operators, or the result no longer matches
// what is written.
PdfRect text_extent(const PdfRect& box, const std::string& text, double font_size,
                    TextAlign align) {
    fz_context* ctx = mupdf::context();
    fz_font* font = mupdf::helvetica(ctx);
    const FontMetrics metrics = helvetica_metrics();
    const std::vector<ShapedLine> lines = shape_lines(ctx, font, text, font_size);
    const double pitch = font_size * (metrics.ascender - metrics.descender) * line_pitch_factor;
    // Placed as label_operators places them, each glyph's outline from its origin.
    fz_rect extent = fz_empty_rect;
    double baseline = box.top + font_size * metrics.ascender;
    for (const ShapedLine& line : lines) {
        double x = line_left(box, line.width, align);
        for (std::size_t i = 0; i < line.glyphs.size(); ++i) {
            const fz_rect outline = glyph_bounds(ctx, font, line.glyphs[i]);
            if (!fz_is_empty_rect(outline)) {
                // Scales the outline to the font size, flips it and moves it to the glyph's
                // origin: with size 10 and baseline 100, a height from 0 to 0.7 becomes y from 93
                // to 100.
                const fz_matrix at = {float(font_size),  0,        0,
                                      float(-font_size), float(x), float(baseline)};
                extent = fz_union_rect(extent, fz_transform_rect(outline, at));
            }
            // Blank glyphs add no ink but still move the next one along.
            x += line.advances[i];
        }
        baseline += pitch;
    }
    // Text without ink gives a box of no size at the top left corner.
    if (fz_is_empty_rect(extent))
        return {box.left, box.top, box.left, box.top};
    return {extent.x0, extent.y0, extent.x1, extent.y1};
}

// Returns the height left over in the box once the label is written. A negative result means that
// it did not fit and nothing was written: -1 when it is too wide, otherwise the missing height.
double write_text_box(PdfPage& page, const PdfRect& box, const std::string& text, double font_size,
                      TextAlign align, const std::optional<PdfRect>& background) {
    refuse_if_saved(page.document_state());
    fz_context* ctx = mupdf::context();
    fz_font* font = mupdf::helvetica(ctx);
    const FontMetrics metrics = helvetica_metrics();
    const std::vector<ShapedLine> lines = shape_lines(ctx, font, text, font_size);

    const double width = box.right - box.left;
    const double glyph_height = font_size * (metrics.ascender - metrics.descender);
    // Only the gaps between lines carry the extra pitch. Two lines with a glyph height of 11 need
    // 11 + 11.825 = 22.825, which leaves 7.175 in a box 30 high.
    const double visible_height =
        glyph_height + double(lines.size() - 1) * glyph_height * line_pitch_factor;
    const double left_over = box.bottom - box.top - visible_height;
    if (width <= 0)
        return -1;
    for (const ShapedLine& line : lines)
        if (line.width > width)
            return -1;
    if (left_over < 0)
        return left_over;

    pdf_page* p = raw(page);
    const fz_matrix to_user_space =
        guarded(ctx, Problem::ReadPageGeometry, [&] { return user_space_of(ctx, p); });
    char font_name[24] = {};
    guarded(ctx, Problem::EmbedFont, [&] { bind_font(ctx, p, font, font_name, sizeof font_name); });
    const std::string label = label_operators(to_user_space, font_name, lines, box, font_size,
                                              align, metrics, background);

    PdfPage::Labels& labels = page.labels;
    // A stream number of 0 means that the page has no label yet. The page's content is settled and
    // fenced only this once.
    if (labels.stream == 0) {
        const int open_states = guarded(ctx, Problem::ReadPageContent,
                                        [&] { return mupdf::settle_page_content(ctx, p); });
        const std::string content = closing_fence(open_states) + label;
        const std::string deflated = deflate_short(content);
        const char* data = deflated.data();
        const size_t size = deflated.size();
        // The opening fence belongs to the document's state, so its pages share it, while the
        // label stream belongs to this page.
        int* opening_fence = &page.document_state().opening_fence;
        int* stream = &labels.stream;
        guarded(ctx, Problem::WriteLabel,
                [&] { mupdf::fence_page_content(ctx, p, opening_fence, data, size, stream); });
        // Kept uncompressed, closing fence included, for the next label to build on. It is set
        // only after the write succeeds, so an error leaves the remembered text as it was.
        labels.content = content;
    } else {
        const std::string content = labels.content + label;
        const std::string deflated = deflate_short(content);
        const char* data = deflated.data();
        const size_t size = deflated.size();
        const int stream = labels.stream;
        guarded(ctx, Problem::WriteLabel,
                [&] { mupdf::rewrite_label_stream(ctx, p, stream, data, size); });
        labels.content = content;
    }
    return left_over;
}

} // namespace lumarek
