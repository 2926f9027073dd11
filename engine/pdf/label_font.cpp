#include "engine/pdf/label_font.h"

#include "engine/pdf/pdf_document.h"

#include <QString>

#include <charconv>
#include <cstdio>

namespace lumarek {

using mupdf::guarded;

// Binds the embedded Helvetica under a resource name that is free on this page (or
// already bound to this very font) and returns that name in `name`.
void bind_font(fz_context* ctx, pdf_page* page, fz_font* font, char* name, size_t name_size) {
    pdf_obj* font_ref = nullptr;
    fz_var(font_ref);
    fz_try(ctx) {
        // MuPDF keeps one font object per document and font, so every page shares it.
        font_ref = pdf_add_cid_font(ctx, page->doc, font);
        pdf_obj* resources = pdf_dict_get(ctx, page->obj, PDF_NAME(Resources));
        if (!pdf_is_dict(ctx, resources)) {
            // Inherited resources may serve other pages: give this page its own copy.
            pdf_obj* inherited = pdf_dict_get_inheritable(ctx, page->obj, PDF_NAME(Resources));
            resources = pdf_is_dict(ctx, inherited) ? pdf_copy_dict(ctx, inherited)
                                                    : pdf_new_dict(ctx, page->doc, 2);
            pdf_dict_put_drop(ctx, page->obj, PDF_NAME(Resources), resources);
            pdf_obj* fonts = pdf_dict_get(ctx, resources, PDF_NAME(Font));
            if (pdf_is_dict(ctx, fonts))
                pdf_dict_put_drop(ctx, resources, PDF_NAME(Font), pdf_copy_dict(ctx, fonts));
        }
        pdf_obj* fonts = pdf_dict_get(ctx, resources, PDF_NAME(Font));
        if (!pdf_is_dict(ctx, fonts))
            fonts = pdf_dict_put_dict(ctx, resources, PDF_NAME(Font), 1);
        for (int i = 0;; ++i) {
            if (i == 0)
                fz_strlcpy(name, "helv", name_size);
            else
                fz_snprintf(name, name_size, "helv%d", i);
            pdf_obj* bound = pdf_dict_gets(ctx, fonts, name);
            if (!bound) {
                pdf_dict_puts(ctx, fonts, name, font_ref);
                break;
            }
            if (pdf_is_indirect(ctx, bound) && pdf_to_num(ctx, bound) == pdf_to_num(ctx, font_ref))
                break;
        }
    }
    fz_always(ctx) {
        pdf_drop_obj(ctx, font_ref);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

std::vector<ShapedLine> shape_lines(fz_context* ctx, fz_font* font, const std::string& text,
                                    double font_size) {
    std::vector<ShapedLine> lines(1);
    for (char32_t c : QString::fromUtf8(text.data(), qsizetype(text.size())).toStdU32String()) {
        if (c == U'\n') {
            lines.emplace_back();
            continue;
        }
        const int unicode = int(c);
        const int gid =
            guarded(ctx, Problem::UseFont, [&] { return fz_encode_character(ctx, font, unicode); });
        // A wrong label on a filing is worse than none.
        if (gid == 0)
            throw PdfError(Problem::CharacterMissing, ErrorFacts::of_character(c));
        const float advance =
            guarded(ctx, Problem::UseFont, [&] { return fz_advance_glyph(ctx, font, gid, 0); });
        lines.back().glyphs.push_back(gid);
        lines.back().advances.push_back(advance * font_size);
        lines.back().width += advance * font_size;
    }
    return lines;
}

std::optional<char32_t> first_missing_character(const std::string& text) {
    fz_context* ctx = mupdf::context();
    fz_font* font = mupdf::helvetica(ctx);
    for (char32_t c : QString::fromUtf8(text.data(), qsizetype(text.size())).toStdU32String()) {
        const int unicode = int(c);
        if (c != U'\n' && guarded(ctx, Problem::UseFont,
                                  [&] { return fz_encode_character(ctx, font, unicode); }) == 0)
            return c;
    }
    return std::nullopt;
}

std::string glyph_string(const ShapedLine& line) {
    std::string out = "<";
    char hex[8];
    for (int gid : line.glyphs) {
        std::snprintf(hex, sizeof hex, "%04X", unsigned(gid));
        out += hex;
    }
    return out + ">";
}

// Not printf: the application runs in the user's locale, where a German one would write a
// decimal comma into the content stream.
std::string pdf_number(double value) {
    char text[400]; // any double, fixed notation
    const auto written =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 5);
    std::string out(text, written.ec == std::errc() ? written.ptr : text);
    if (out.empty())
        return "0";
    out.erase(out.find_last_not_of('0') + 1);
    if (out.back() == '.')
        out.pop_back();
    return out == "-0" ? "0" : out;
}

} // namespace lumarek
