#pragma once

#include <string>
#include <vector>

namespace lumarek {

class PdfDocument;

// One bookmark: its title (UTF-8), the index of the page it opens (-1 for none: a web
// address, a missing target) and the bookmarks beneath it.
struct OutlineEntry {
    std::string title;
    int page = -1;
    bool open = false;
    std::vector<OutlineEntry> children;
};

// The document's bookmarks as its pages stand now. A damaged outline reads as none: it
// must not cost the user the file.
std::vector<OutlineEntry> read_outline(PdfDocument& doc);

// The bookmarks of a file of `page_count` pages for its pages now beginning at
// `first_page`; a bookmark that opens none of its pages is left out and its children
// take its place.
std::vector<OutlineEntry> moved_outline(const std::vector<OutlineEntry>& entries, int page_count,
                                        int first_page);

// Replaces the document's outline with `entries` and asks readers to open the file with
// the bookmarks shown. Every entry must open a page of the document.
void write_outline(PdfDocument& doc, const std::vector<OutlineEntry>& entries);

} // namespace lumarek
