#pragma once

#include "engine/base/recognised_page.h"
#include "engine/pdf/pdf_document.h"
#include "engine/pdf/source_findings.h"

#include <functional>
#include <map>
#include <vector>

namespace lumarek {

// The text recognised on a file's pages, by page index from 0.
using RecognisedPages = std::map<int, RecognisedPage>;
// A file's recognised pages, made ahead of its stamping where recognition is wanted.
using RecognitionLookup = std::function<RecognisedPages()>;

// What the recognise step did to a file.
struct RecognitionOutcome {
    std::vector<int> recognised; // pages (from 0) that got a text layer
    std::vector<int> unsure;     // of those, the ones whose reading may be poor
    std::vector<int> wordless;   // pages read without a word found: a photo, a drawing
};

// The recognise step: gives each page of the file without text of its own (as its
// findings name them) the text recognised on it, before anything is stamped, so that no
// label is read as part of the page and a text layer shrinks along with its scan.
// Without a lookup it does nothing.
RecognitionOutcome add_recognised_text(PdfDocument& doc, const SourceFindings& findings,
                                       const RecognitionLookup& lookup);

// The resolution a page is rendered at to be read: its scan's own within 200–400 dpi,
// else 300 dpi.
double recognition_dpi(std::optional<double> scan_dpi);

} // namespace lumarek
