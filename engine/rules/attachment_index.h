#pragma once

#include "engine/rules/numbering_options.h"
#include "engine/rules/output_names.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace lumarek {

inline constexpr const char* index_title = "Anlagenverzeichnis";

// One numbered file as the index lists it. Texts are UTF-8.
struct IndexRow {
    std::string label;       // as stamped, its line feed shown as a blank
    std::string description; // the file's name without ".pdf"
    long long pages = 0;
    std::string sheets; // the running page numbers stamped on it ("13–20"), or empty
    int message = 0;    // the message to the court that carries it, from 1; 0 unsplit
};

struct AttachmentIndex {
    std::string folder_name;    // of the source folder, usually the matter's name
    bool with_sheets = false;   // page numbers run across all attachments
    bool with_messages = false; // the attachments are split into messages
    std::vector<IndexRow> rows;
};

// The file's name without ".pdf": what the index and the merged file's bookmarks call it.
QString file_description(const QString& name);

// An index without rows; `src` is the source folder.
AttachmentIndex empty_index(const NumberingOptions& options, const QString& src);

// The row of the file at `file_index` in the list, with `pages` pages of which the page
// numbers count from `pages_before`.
IndexRow index_row(const NumberingOptions& options, long long file_index, const QString& name,
                   long long pages, long long pages_before);

// The table's column heads and each row's cells, in the columns' order.
std::vector<std::string> index_head(const AttachmentIndex& index);
std::vector<std::string> index_cells(const AttachmentIndex& index, const IndexRow& row);

// The table for pasting into a brief: tab-separated lines, and an HTML table.
QString index_as_tab_separated(const AttachmentIndex& index);
QString index_as_html(const AttachmentIndex& index);

} // namespace lumarek
