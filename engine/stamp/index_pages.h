#pragma once

#include "engine/pdf/pdf_document.h"
#include "engine/rules/attachment_index.h"
#include "engine/rules/index_layout.h"

#include <vector>

namespace lumarek {

struct InsertedIndex {
    int pages = 0;
    std::vector<IndexRowPlace> rows; // page numbers counted from the first index page
};

// Writes the index onto new A4 pages in the label font and puts them into `doc` before
// its page `at`. Fails without changing the document's pages, e.g. for a name with a
// character the font lacks.
InsertedIndex insert_index_pages(PdfDocument& doc, int at, const AttachmentIndex& index);

// Makes `area` of the index page `from` a link to the page `to`; both count from 0.
void link_index_row(PdfDocument& doc, int from, const PdfRect& area, int to);

} // namespace lumarek
