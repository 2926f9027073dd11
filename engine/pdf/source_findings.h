#pragma once

#include <vector>

namespace lumarek {

class PdfDocument;

// What a source file holds that courts' intake complains about, read from its objects
// without interpreting any page's content.
struct SourceFindings {
    bool javascript = false;             // document, page or annotation actions
    bool embedded_files = false;         // attached files, or file attachment annotations
    bool signed_field = false;           // a signature field with a value
    bool encrypted = false;              // protected by an owner password (it opened without one)
    bool certified_unchangeable = false; // certified, and the certification allows no change
    // Labels stamped by Lumarek before: the file is a numbered copy.
    bool earlier_labels = false;
    // Pages (from 0) that show images but no text: scans without a text layer.
    std::vector<int> pages_without_text;
    // The file is an image (a photo, a scan saved as picture), made into pages when opened.
    bool image = false;
};

SourceFindings inspect_source(PdfDocument& doc);

// Whether the file carries a signature and no encryption: only then can its copy keep
// the signature, and the signature covers any labels of an earlier run. Reads only the
// document's catalog and form fields.
bool signature_can_stay(PdfDocument& doc);

} // namespace lumarek
