/*
 * Lays out an attachment index, writes each of its pages as a PDF content stream and inserts them
 * into an open document; rows can then be linked to their target pages. Layout measures with the
 * same font and shape_lines call that page_content draws with, so a change to one must be made to
 * both. The streams are finished before the first page goes in, and a failed insertion takes its
 * pages back out. link_index_row needs both pages in place, because it finds them by number.
 */
#include "engine/stamp/index_pages.h"

#include "engine/pdf/label_font.h"
#include "engine/pdf/mupdf_context.h"
#include "engine/pdf/pdf_handles.h"

#include <string>

namespace lumarek {

using mupdf::guarded;

namespace {

constexpr const char* font_name = "F1";

// The cm matrix maps (x, y) to (x, height - y), so layout coordinates can be written unchanged:
// with a height of 842, a rule at y = 100 lands at 742 in PDF space.
std::string page_content(fz_context* ctx, fz_font* font, const IndexPage& page) {
    // Page space: y grows downwards from the top of the page.
    std::string out = "q\n1 0 0 -1 0 " + pdf_number(index_page_size.height) + " cm\n";
    for (const PlacedRule& rule : page.rules)
        out += (rule.strong ? "0.8 w 0 G " : "0.3 w 0.6 G ") + pdf_number(rule.left) + " " +
               pdf_number(rule.y) + " m " + pdf_number(rule.right) + " " + pdf_number(rule.y) +
               " l S\n";
    out += "BT\n0 Tc 0 Tw 100 Tz 0 Ts 0 Tr 0 g\n";
    for (const PlacedText& text : page.texts) {
        const std::vector<ShapedLine> lines = shape_lines(ctx, font, text.text, text.size);
        // The -1 in Tm flips the glyphs back; under the page's own flip alone they would stand
        // upside down. Tm sets an absolute position, so a text does not depend on the one before
        // it.
        out += "/" + std::string(font_name) + " " + pdf_number(text.size) + " Tf 1 0 0 -1 " +
               pdf_number(text.x) + " " + pdf_number(text.baseline) + " Tm " +
               glyph_string(lines.front()) + " Tj\n";
    }
    return out + "ET\nQ\n";
}

// MuPDF raises errors by longjmp, which skips C++ destructors. Inside fz_try there are therefore
// only plain pointers and references, and fz_always releases what is held.
void insert_pages(fz_context* ctx, pdf_document* doc, fz_font* font, int at,
                  const std::vector<std::string>* contents) {
    pdf_obj* font_ref = nullptr;
    pdf_obj* resources = nullptr;
    fz_buffer* buffer = nullptr;
    pdf_obj* page = nullptr;
    // Without fz_var the compiler may keep these pointers in registers, and after a longjmp
    // fz_always could drop outdated values.
    fz_var(font_ref);
    fz_var(resources);
    fz_var(buffer);
    fz_var(page);
    fz_try(ctx) {
        // MuPDF keeps one font object per document and font: a merged file's labels and
        // its index share it.
        font_ref = pdf_add_cid_font(ctx, doc, font);
        resources = pdf_add_new_dict(ctx, doc, 1);
        pdf_obj* fonts = pdf_dict_put_dict(ctx, resources, PDF_NAME(Font), 1);
        pdf_dict_puts(ctx, fonts, font_name, font_ref);
        const fz_rect media = {0, 0, float(index_page_size.width), float(index_page_size.height)};
        for (std::size_t i = 0; i < contents->size(); ++i) {
            const std::string& content = (*contents)[i];
            buffer = fz_new_buffer_from_copied_data(
                ctx, reinterpret_cast<const unsigned char*>(content.data()), content.size());
            page = pdf_add_page(ctx, doc, media, 0, resources, buffer);
            // Adding i keeps the pages in order: with `at` = 3, three pages become 3, 4 and 5, and
            // the old page 3 becomes 6.
            pdf_insert_page(ctx, doc, at + int(i), page);
            pdf_drop_obj(ctx, page);
            // Cleared once dropped, so that fz_always does not release the same reference again if
            // a later step fails; dropping null does nothing.
            page = nullptr;
            fz_drop_buffer(ctx, buffer);
            buffer = nullptr;
        }
    }
    fz_always(ctx) {
        pdf_drop_obj(ctx, page);
        fz_drop_buffer(ctx, buffer);
        pdf_drop_obj(ctx, resources);
        pdf_drop_obj(ctx, font_ref);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

void add_link(fz_context* ctx, pdf_document* doc, int from, fz_rect area, int to) {
    pdf_obj* annot = nullptr;
    fz_var(annot);
    fz_try(ctx) {
        pdf_obj* page = pdf_lookup_page_obj(ctx, doc, from);
        // The destination refers to the page object, not its number, so the link still hits the
        // right page if others are inserted before it later.
        pdf_obj* target = pdf_lookup_page_obj(ctx, doc, to);
        annot = pdf_add_new_dict(ctx, doc, 5);
        pdf_dict_put(ctx, annot, PDF_NAME(Type), PDF_NAME(Annot));
        pdf_dict_put(ctx, annot, PDF_NAME(Subtype), PDF_NAME(Link));
        pdf_dict_put_rect(ctx, annot, PDF_NAME(Rect), area);
        pdf_obj* border = pdf_dict_put_array(ctx, annot, PDF_NAME(Border), 3);
        for (int i = 0; i < 3; ++i)
            pdf_array_push_int(ctx, border, 0);
        // The target page at the reader's zoom, from its top.
        pdf_obj* dest = pdf_dict_put_array(ctx, annot, PDF_NAME(Dest), 5);
        pdf_array_push(ctx, dest, target);
        pdf_array_push(ctx, dest, PDF_NAME(XYZ));
        for (int i = 0; i < 3; ++i)
            pdf_array_push(ctx, dest, PDF_NULL);
        pdf_obj* annots = pdf_dict_get(ctx, page, PDF_NAME(Annots));
        if (!pdf_is_array(ctx, annots))
            annots = pdf_dict_put_array(ctx, page, PDF_NAME(Annots), 1);
        pdf_array_push(ctx, annots, annot);
    }
    fz_always(ctx) {
        pdf_drop_obj(ctx, annot);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

} // namespace

InsertedIndex insert_index_pages(PdfDocument& doc, int at, const AttachmentIndex& index) {
    refuse_if_saved(*doc.state());
    fz_context* ctx = mupdf::context();
    fz_font* font = mupdf::helvetica(ctx);
    const TextWidth width = [ctx, font](const std::string& text, double size) {
        double widest = 0;
        for (const ShapedLine& line : shape_lines(ctx, font, text, size))
            widest = std::max(widest, line.width);
        return widest;
    };
    const IndexLayout layout = lay_out_index(index, width, helvetica_metrics());
    std::vector<std::string> contents;
    // Done before the document is touched, so a text that cannot be shaped fails here with nothing
    // to undo.
    for (const IndexPage& page : layout.pages)
        contents.push_back(page_content(ctx, font, page));

    pdf_document* d = raw(doc);
    const int before = count_pages(doc);
    try {
        guarded(ctx, Problem::WriteIndex, [&] { insert_pages(ctx, d, font, at, &contents); });
    } catch (const PdfError&) {
        // The page count tells how far the insertion got: 10 pages before and 12 now means two
        // went in, and the range from `at` up to but excluding `at` + 2 is deleted. The first
        // error is then passed on.
        const int inserted = count_pages(doc) - before;
        if (inserted > 0)
            guarded(ctx, Problem::RemovePages,
                    [&] { pdf_delete_page_range(ctx, d, at, at + inserted); });
        throw;
    }
    return {int(layout.pages.size()), layout.rows};
}

// Turns the area from page space, counted from the top, into PDF user space, counted from the
// bottom. Top and bottom swap roles: on a page 842 high, an area from 100 to 120 becomes 722 to
// 742.
void link_index_row(PdfDocument& doc, int from, const PdfRect& area, int to) {
    fz_context* ctx = mupdf::context();
    pdf_document* d = raw(doc);
    // The index's pages are unrotated, their media box starting at the origin.
    const fz_rect user = {float(area.left), float(index_page_size.height - area.bottom),
                          float(area.right), float(index_page_size.height - area.top)};
    guarded(ctx, Problem::LinkIndexRow, [&] { add_link(ctx, d, from, user, to); });
}

} // namespace lumarek
