/*
 * Builds the rows of a table of numbered attachments and renders it as tab-separated text or HTML.
 * `empty_index` decides from the options whether there is a column for running page numbers, and
 * `index_row` fills the row of one file. Adding the rows, setting `with_messages` and giving each
 * row its message are left to the caller. Both renderers take their columns from `index_head` and
 * `index_cells`, which must test the same flags in the same order, or the cells slip under the
 * wrong heads.
 */
#include "engine/rules/attachment_index.h"

#include "engine/rules/numbering.h"

#include <QDir>

#include <algorithm>

namespace lumarek {

namespace {

// The columns that hold numbers; the others hold text.
constexpr std::size_t first_number_column = 2;

QString text_of(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// A cell on one line of tab-separated text: a tab or line feed would break the table.
QString single_line(const std::string& cell) {
    QString text = text_of(cell);
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

} // namespace

// The suffix counts in any case: "Brief.PDF" becomes "Brief".
QString file_description(const QString& name) {
    if (name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return name.chopped(4);
    return name;
}

AttachmentIndex empty_index(const NumberingOptions& options, const QString& src) {
    AttachmentIndex index;
    index.folder_name = QDir(src).dirName().toStdString();
    index.with_sheets = options.page_numbering.has_value() &&
                        options.page_numbering->mode == PageNumberMode::Continuous;
    return index;
}

IndexRow index_row(const NumberingOptions& options, long long file_index, const QString& name,
                   long long pages, long long pages_before) {
    IndexRow row;
    row.label = number_label(options, attachment_number(options, file_index));
    std::replace(row.label.begin(), row.label.end(), '\n', ' ');
    row.description = file_description(name).toStdString();
    row.pages = pages;
    const auto& numbering = options.page_numbering;
    // A file without pages has no last page to ask for, so its `sheets` stays empty.
    if (numbering && numbering->mode == PageNumberMode::Continuous && pages > 0) {
        // Pages count from 0 within the file: for 8 pages after 12 others, the two calls ask for
        // pages 0 and 7, both with 12 before. A single page gives the same number twice and is
        // shown without a dash.
        const long long first = page_number(*numbering, 0, pages_before);
        const long long last = page_number(*numbering, pages - 1, pages_before);
        row.sheets = std::to_string(first);
        if (last != first)
            row.sheets += "–" + std::to_string(last);
    }
    return row;
}

std::vector<std::string> index_head(const AttachmentIndex& index) {
    std::vector<std::string> head{"Anlage", "Bezeichnung", "Seiten"};
    if (index.with_sheets)
        head.emplace_back("Blatt");
    if (index.with_messages)
        head.emplace_back("Nachricht");
    return head;
}

// An empty `sheets` still takes its cell, which keeps the message in its column. A message left at
// 0 is printed as "0".
std::vector<std::string> index_cells(const AttachmentIndex& index, const IndexRow& row) {
    std::vector<std::string> cells{row.label, row.description, std::to_string(row.pages)};
    if (index.with_sheets)
        cells.push_back(row.sheets);
    if (index.with_messages)
        cells.push_back(std::to_string(row.message));
    return cells;
}

QString index_as_tab_separated(const AttachmentIndex& index) {
    auto line = [](const std::vector<std::string>& cells) {
        QStringList parts;
        for (const std::string& cell : cells)
            parts << single_line(cell);
        // The last line ends in a line feed too.
        return parts.join(QLatin1Char('\t')) + QLatin1Char('\n');
    };
    QString out = line(index_head(index));
    for (const IndexRow& row : index.rows)
        out += line(index_cells(index, row));
    return out;
}

QString index_as_html(const AttachmentIndex& index) {
    auto row_of = [](const std::vector<std::string>& cells, const char* tag) {
        QString out = QStringLiteral("<tr>");
        for (std::size_t column = 0; column < cells.size(); ++column) {
            // Columns count from 0, so from "Seiten" on heads and cells alike are set to the
            // right.
            const QString align = column >= first_number_column
                                      ? QStringLiteral(" style=\"text-align:right\"")
                                      : QString();
            // One `arg` call fills all places in a single pass, so a "%1" in a file name stays as
            // it is. Escaping keeps "&" and "<" in names from being read as markup.
            out += QStringLiteral("<%1%2>%3</%1>")
                       .arg(QLatin1String(tag), align, text_of(cells[column]).toHtmlEscaped());
        }
        return out + QStringLiteral("</tr>\n");
    };
    QString out = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">\n");
    out +=
        QStringLiteral("<thead>") + row_of(index_head(index), "th") + QStringLiteral("</thead>\n");
    out += QStringLiteral("<tbody>\n");
    for (const IndexRow& row : index.rows)
        out += row_of(index_cells(index, row), "td");
    return out + QStringLiteral("</tbody>\n</table>\n");
}

} // namespace lumarek
