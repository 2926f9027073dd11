/*
 * Stamps the attachment label and the page number, with planning kept apart from writing.
 * page_labels works out numbers and texts from the options without needing a page, label_box turns
 * a placement into a rectangle, and add_number writes one text into it; add_page_numbering chains
 * the three. label_extent uses the same box as add_number, so a change to label_box moves both the
 * reported and the stamped place.
 */
#include "engine/stamp/stamping.h"

#include "engine/rules/numbering.h"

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

LabelStyle label_style(const NumberingOptions& options) {
    return {options.font_size, options.margin_x, options.margin_y, options.label_background};
}

LabelBox label_box(PageSize page, Placement placement, int lines, const LabelStyle& style,
                   FontMetrics metrics) {
    const double font_size = style.font_size;
    const double glyph_height = font_size * (metrics.ascender - metrics.descender);
    const double visible_height = glyph_height + (lines - 1) * glyph_height * 1.075;
    // The box gets the larger of two heights, so it is never lower than its text plus 6 points.
    // Two lines at size 10, with ascender minus descender 1.2, give glyphs 24.9 high and a box of
    // max(36, 30.9) = 36. At the bottom of a page 842 high with margin 20 it runs from 797.1 to
    // 833.1, while the text ends at 822.
    const double h = std::max(font_size * lines * 1.5 + 6, visible_height + 6);
    // A top label starts on the top margin line; a bottom label's last line ends on the
    // bottom margin line, and its box reaches further down from there.
    const double top = placement.band == Band::Top ? style.margin_y
                                                   : page.height - style.margin_y - visible_height;
    return {{style.margin_x, top, page.width - style.margin_x, top + h},
            text_align(placement.align)};
}

namespace {

// An empty label counts as one line, and a trailing line break adds one.
int line_count(const std::string& label) {
    return int(std::count(label.begin(), label.end(), '\n')) + 1;
}

} // namespace

void add_number(PdfPage& page, const std::string& label, const LabelStyle& style,
                Placement placement) {
    const LabelBox placed =
        label_box(page_size(page), placement, line_count(label), style, helvetica_metrics());
    const PdfRect& box = placed.box;
    // Margins can use up the page: 50 on each side of a page 100 wide leaves a width of 0.
    if (box.right - box.left <= 0 || box.bottom - box.top <= 0)
        throw PdfError(Problem::LabelDoesNotFit);
    std::optional<PdfRect> background;
    if (style.white_background) {
        // Measured from the glyphs, not the box, which spans the whole width between the margins
        // and would blank out far more of the page.
        const PdfRect glyphs = text_extent(box, label, style.font_size, placed.align);
        background = PdfRect{glyphs.left - background_padding, glyphs.top - background_padding,
                             glyphs.right + background_padding, glyphs.bottom + background_padding};
    }
    if (write_text_box(page, box, label, style.font_size, placed.align, background) < 0)
        throw PdfError(Problem::LabelDoesNotFit);
}

PageLabels page_labels(const NumberingOptions& options, long long file_index, long long page_offset,
                       long long pages_before) {
    const long long attachment = attachment_number(options, file_index);
    const std::string label = number_label(options, attachment);
    const Placement position = options.position;
    const std::optional<PageNumbering>& numbering = options.page_numbering;
    if (!numbering)
        return {{attachment, std::nullopt}, {{label, position}}};

    const long long page_no = page_number(*numbering, page_offset, pages_before);
    // Joined, a label "A 3" on page 7 becomes "A 3    7" in a single box. The number goes after
    // the label's last line if it has several.
    if (numbering->joined)
        return {{attachment, page_no}, {{label + "    " + std::to_string(page_no), position}}};
    return {{attachment, page_no},
            {{label, position}, {std::to_string(page_no), numbering->placement}}};
}

PdfRect label_extent(PageSize page, const PlannedLabel& label, const LabelStyle& style) {
    const LabelBox placed =
        label_box(page, label.placement, line_count(label.text), style, helvetica_metrics());
    return text_extent(placed.box, label.text, style.font_size, placed.align);
}

StampedNumbers add_page_numbering(PdfPage& page, const NumberingOptions& options,
                                  long long file_index, long long page_offset,
                                  long long pages_before) {
    const PageLabels planned = page_labels(options, file_index, page_offset, pages_before);
    const LabelStyle style = label_style(options);
    // Labels are written in turn, so an error from the second one comes when the first is already
    // written.
    for (const PlannedLabel& label : planned.labels)
        add_number(page, label.text, style, label.placement);
    return planned.numbers;
}

} // namespace lumarek
