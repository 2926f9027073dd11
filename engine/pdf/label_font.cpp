#include "engine/pdf/label_font.h"

#include "engine/pdf/pdf_document.h"

#include <QString>

#include <charconv>
#include <cstdio>

namespace lumarek {

using mupdf::guarded;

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
