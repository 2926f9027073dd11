/*
 * Lays out an attachment index as a title, the folder's name and a ruled table, giving positions
 * for text and rules instead of drawing them. Column widths are settled first from the heads and
 * all rows, since wrapping, row heights and flush-right numbers depend on them. Then a cursor,
 * `y`, moves down the current page as each block is placed, and a row that does not fit opens a
 * new page with the column heads repeated. Text is measured through the caller's width function,
 * so the result fits only the font that function measures.
 */
#include "engine/rules/index_layout.h"

#include <QString>

#include <algorithm>
#include <numeric>

namespace lumarek {

namespace {

constexpr double margin = 56.693; // 20 mm
constexpr double title_size = 16;
constexpr double folder_size = 11;
constexpr double table_size = 10;
constexpr double line_spacing = 1.2;
constexpr double cell_padding = 4;
constexpr double gap_below_heading = 14;
// The label column gives up its width beyond this share of the table to the description.
constexpr double widest_label_share = 0.35;
// Columns from this one on hold numbers, set flush right.
constexpr std::size_t first_number_column = 2;

std::string utf8_of(const std::u32string& text) {
    return QString::fromStdU32String(text).toStdString();
}

// Only the plain space is removed; a trailing "_", "-" or "/" is part of the name and stays
// visible.
std::u32string without_trailing_blanks(std::u32string text) {
    while (!text.empty() && text.back() == U' ')
        text.pop_back();
    return text;
}

bool is_break_after(char32_t c) {
    return c == U' ' || c == U'_' || c == U'-' || c == U'/';
}

// Holds the state of a single layout run. The index and the width function are kept by reference
// and must outlive the object, and `run` moves the result out, so it is meant to be called once.
class Layout {
  public:
    Layout(const AttachmentIndex& index, const TextWidth& width, const FontMetrics& metrics)
        : index(index), width(width), metrics(metrics) {}

    IndexLayout run() {
        columns = column_widths();
        // The first page must exist before the heading is placed, because placing writes to the
        // last page.
        new_page();
        heading();
        head_row();
        for (const IndexRow& row : index.rows) {
            const std::vector<std::string> cells = index_cells(index, row);
            std::vector<std::vector<std::string>> lines = wrapped(cells);
            const double height = row_height(lines);
            // A row that would not fit goes onto a new page, unless it alone fills one.
            if (y + height > index_page_size.height - margin && y > table_top) {
                new_page();
                head_row();
            }
            // Recorded before the row is placed, since placing moves `y` to the row's lower edge,
            // and after any page change, so that the page number, counted from 0, is right.
            out.rows.push_back({int(out.pages.size()) - 1,
                                {margin, y, index_page_size.width - margin, y + height}});
            place_row(lines, height, false);
        }
        return std::move(out);
    }

  private:
    // The descender is subtracted, so it is expected as a value at or below zero. With 0.8 and
    // -0.2, size 10 gives 10 * 1.0 * 1.2 = 12 points from line to line.
    double pitch(double size) const {
        return size * (metrics.ascender - metrics.descender) * line_spacing;
    }

    double text_width(const std::u32string& text, double size) const {
        return width(utf8_of(text), size);
    }

    // Breaks after blanks and the separators of file names; a piece wider than the room
    // is broken between any two characters.
    std::vector<std::string> wrap(const std::string& text, double room, double size) const {
        // Each piece keeps its separator at the end. With room for nine characters of equal width,
        // "Brief_an_Amt" splits into "Brief_", "an_" and "Amt" and wraps as "Brief_an_" and "Amt".
        std::vector<std::u32string> pieces(1);
        for (char32_t c : QString::fromStdString(text).toStdU32String()) {
            pieces.back() += c;
            if (is_break_after(c))
                pieces.emplace_back();
        }
        std::vector<std::string> lines;
        std::u32string line;
        auto fits = [&](const std::u32string& candidate) {
            // Trailing blanks do not count, as they are dropped when the line is finished;
            // otherwise a word that just fits would be pushed down by the blank after it.
            return text_width(without_trailing_blanks(candidate), size) <= room;
        };
        auto finish_line = [&] {
            if (!line.empty())
                lines.push_back(utf8_of(without_trailing_blanks(line)));
            line.clear();
        };
        for (const std::u32string& piece : pieces) {
            if (fits(line + piece)) {
                line += piece;
                continue;
            }
            finish_line();
            if (fits(piece)) {
                line = piece;
                continue;
            }
            // A character wider than the room still gets a line of its own. The last part stays
            // open in `line`, so the next piece can follow it.
            for (char32_t c : piece) {
                if (!line.empty() && !fits(line + c))
                    finish_line();
                line += c;
            }
        }
        finish_line();
        // Empty text still gives one empty line, so an empty folder name takes up a line's height
        // in the heading.
        if (lines.empty())
            lines.emplace_back();
        return lines;
    }

    // Heads and cells are measured unwrapped, so no row may have more cells than there are heads,
    // and there must be at least two columns.
    std::vector<double> column_widths() const {
        const std::vector<std::string> head = index_head(index);
        std::vector<double> natural(head.size());
        for (std::size_t column = 0; column < head.size(); ++column)
            natural[column] = width(head[column], table_size);
        for (const IndexRow& row : index.rows) {
            const std::vector<std::string> cells = index_cells(index, row);
            for (std::size_t column = 0; column < cells.size(); ++column)
                natural[column] = std::max(natural[column], width(cells[column], table_size));
        }
        const double table = index_page_size.width - 2 * margin;
        std::vector<double> widths(head.size());
        // The table is 595.276 - 2 * 56.693 = 481.89 points wide, so the label column gets at most
        // about 168.7.
        widths[0] = std::min(natural[0] + 2 * cell_padding, table * widest_label_share);
        for (std::size_t column = first_number_column; column < head.size(); ++column)
            widths[column] = natural[column] + 2 * cell_padding;
        // The description takes what is left. Its own width is still 0 while the sum is taken, so
        // this must come after the other columns are set.
        widths[1] = table - std::accumulate(widths.begin(), widths.end(), 0.0);
        return widths;
    }

    std::vector<std::vector<std::string>> wrapped(const std::vector<std::string>& cells) const {
        std::vector<std::vector<std::string>> lines;
        for (std::size_t column = 0; column < cells.size(); ++column)
            lines.push_back(wrap(cells[column], columns[column] - 2 * cell_padding, table_size));
        return lines;
    }

    // The tallest cell sets the height: with a pitch of 12, a row of two lines takes 2 * 4 + 2 *
    // 12 = 32 points.
    double row_height(const std::vector<std::vector<std::string>>& lines) const {
        std::size_t most = 1;
        for (const auto& cell : lines)
            most = std::max(most, cell.size());
        return 2 * cell_padding + double(most) * pitch(table_size);
    }

    void place_row(const std::vector<std::vector<std::string>>& lines, double height, bool head) {
        IndexPage& page = out.pages.back();
        double left = margin;
        for (std::size_t column = 0; column < lines.size(); ++column) {
            // Text is placed by its baseline, so the first line sits one ascender below the
            // padding. Every cell starts again from the row's top.
            double baseline = y + cell_padding + table_size * metrics.ascender;
            for (const std::string& line : lines[column]) {
                double x = left + cell_padding;
                if (column >= first_number_column)
                    x = left + columns[column] - cell_padding - width(line, table_size);
                // An empty line puts no text on the page but still moves the baseline.
                if (!line.empty())
                    page.texts.push_back({x, baseline, table_size, line});
                baseline += pitch(table_size);
            }
            left += columns[column];
        }
        y += height;
        page.rules.push_back({margin, index_page_size.width - margin, y, head});
    }

    void head_row() {
        const auto lines = wrapped(index_head(index));
        place_row(lines, row_height(lines), true);
        // While `y` equals this, the page has no rows yet, which the page break in `run` relies
        // on.
        table_top = y;
    }

    void heading() {
        IndexPage& page = out.pages.back();
        page.texts.push_back({margin, y + title_size * metrics.ascender, title_size, index_title});
        y += pitch(title_size);
        for (const std::string& line :
             wrap(index.folder_name, index_page_size.width - 2 * margin, folder_size)) {
            if (!line.empty())
                page.texts.push_back(
                    {margin, y + folder_size * metrics.ascender, folder_size, line});
            y += pitch(folder_size);
        }
        y += gap_below_heading;
    }

    void new_page() {
        out.pages.emplace_back();
        y = margin;
    }

    const AttachmentIndex& index;
    const TextWidth& width;
    const FontMetrics metrics;
    std::vector<double> columns;
    IndexLayout out;
    double y = 0;
    double table_top = 0; // below the column heads of the current page
};

} // namespace

IndexLayout lay_out_index(const AttachmentIndex& index, const TextWidth& width,
                          const FontMetrics& metrics) {
    return Layout(index, width, metrics).run();
}

} // namespace lumarek
