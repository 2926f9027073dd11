/*
 * Walks the files in list order and adds an index row for each that has a page count, carrying
 * along the pages before it.
 */
#include "engine/run/listed_index.h"

namespace lumarek {

AttachmentIndex listed_index(const NumberingOptions& options, const QString& src,
                             const QStringList& files,
                             const std::vector<std::optional<int>>& page_counts) {
    AttachmentIndex index = empty_index(options, src);
    long long pages_before = 0;
    for (qsizetype idx = 0; idx < files.size(); ++idx) {
        // `page_counts` needs an entry for every file. Counts of 3, none and 5 give rows for
        // positions 0 and 2, with 0 and 3 pages before them.
        const std::optional<int> pages = page_counts[size_t(idx)];
        if (!pages)
            continue;
        index.rows.push_back(index_row(options, idx, files[idx], *pages, pages_before));
        pages_before += *pages;
    }
    return index;
}

} // namespace lumarek
