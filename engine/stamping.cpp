/*
 * Stamps the attachment label and the page number straight from the settings object.
 * add_page_numbering works out the numbers and chooses between one joined label and two separate
 * ones; add_number then reads font size and margins anew for each label, gets its rectangle from
 * label_box and writes the text. A missing setting surfaces as a SettingsError from the first step
 * that needs it.
 */
#include "engine/stamping.h"

#include "engine/numbering.h"
#include "engine/settings_access.h"

#include <algorithm>

namespace lumarek {

namespace {

TextAlign text_align(Align align) {
    switch (align) {
    case Align::Left:
        return TextAlign::Left;
    case Align::Centre:
        return TextAlign::Centre;
    case Align::Right:
        break;
    }
    return TextAlign::Right;
}

} // namespace

LabelBox label_box(PageSize page, const std::string& position, int lines, double font_size,
                   double margin_x, double margin_y, FontMetrics metrics) {
    const double glyph_height = font_size * (metrics.ascender - metrics.descender);
    const double visible_height = glyph_height + (lines - 1) * glyph_height * 1.075;
    // One line at size 10, with ascender minus descender 1.2, has glyphs 12 high and a box of
    // max(21, 18) = 21. At the bottom of a page 842 high with margin 30 it starts at 800 and ends
    // at 821, below the margin line at 812.
    const double h = std::max(font_size * lines * 1.5 + 6, visible_height + 6);
    const Placement placement = read_position(position);
    // A top label starts on the top margin line; a bottom label's last line ends on the
    // bottom margin line, and its box reaches further down from there.
    const double top =
        placement.band == Band::Top ? margin_y : page.height - margin_y - visible_height;
    return {{margin_x, top, page.width - margin_x, top + h}, text_align(placement.align)};
}

void add_number(PdfPage& page, const std::string& label, const Settings& s,
                const std::string& position) {
    const PageSize size = page_size(page);
    const double font_size = required_number(s, "font_size");
    const double margin_x = required_number(s, "margin_x");
    const double margin_y = required_number(s, "margin_y");
    const std::string where = position.empty() ? required_text(s, "position") : position;
    const int lines = int(std::count(label.begin(), label.end(), '\n')) + 1;

    const LabelBox placed =
        label_box(size, where, lines, font_size, margin_x, margin_y, helvetica_metrics());
    const PdfRect& box = placed.box;
    if (box.right - box.left <= 0 || box.bottom - box.top <= 0)
        throw PdfError(text_does_not_fit);
    if (write_text_box(page, box, label, font_size, placed.align) < 0)
        throw PdfError(text_does_not_fit);
}

StampedNumbers add_page_numbering(PdfPage& page, const Settings& s, long long file_index,
                                  long long page_offset, long long pages_before) {
    const long long attachment = attachment_number(s, file_index);
    const std::string label = number_label(s, attachment);
    // Stays empty when page numbering is off; the branches below and the returned numbers rely on
    // that.
    std::optional<long long> page_no;
    if (flag(s, "page_numbering"))
        page_no = page_number(s, page_offset, pages_before);
    const std::string position = required_text(s, "position");
    const std::string page_position = text_or(s, "page_position", "Unten mittig");

    // Both texts at one position would be written over each other, so they become one label, such
    // as "A 3    7". The position texts must match exactly for this.
    if (page_no && page_position == position) {
        add_number(page, label + "    " + std::to_string(*page_no), s, position);
    } else {
        add_number(page, label, s, position);
        if (page_no)
            add_number(page, std::to_string(*page_no), s, page_position);
    }
    return {attachment, page_no};
}

} // namespace lumarek
