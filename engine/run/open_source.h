#pragma once

#include "engine/pdf/pdf_document.h"
#include "engine/pdf/source_findings.h"

#include <string>

namespace lumarek {

// A source file opened to be numbered, with what it holds that courts complain about.
struct OpenedSource {
    PdfDocument doc;
    int pages = 0;
    SourceFindings findings; // read before stamping, which gives every page a font
    // The copy is written as an update of the original, which keeps its signature.
    bool signature_kept = false;
};

// The open and findings steps: opens the file at `source` for its copy at `copy_path`. A
// signed file opens as a working copy beside `copy_path` that its save appends to, so that
// its signature stays verifiable for what was signed; where that cannot be done it opens
// like any other. `password` opens a file that has one; its copy is written without.
OpenedSource open_source(const std::string& source, const std::string& copy_path,
                         const std::string& password = {});

// The open step of the preview: a new document holding only the page at `page_index` of
// the file at `source`, which is only read.
PdfDocument open_source_page(const std::string& source, int page_index,
                             const std::string& password = {});

// Removes the working copy a document opened for update leaves behind when it is dropped
// unsaved.
void discard_working_copy(const PdfDocument& doc);

} // namespace lumarek
