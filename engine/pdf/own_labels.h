#pragma once

namespace lumarek {

class PdfDocument;

// Every label and page number Lumarek stamps sits in a marked-content sequence with this
// tag, which viewers and printers ignore, so that a file numbered before is recognised
// and its labels can be replaced instead of stacked.
inline constexpr char own_label_tag[] = "LumarekLabel";

// Whether a page of the document carries a label Lumarek stamped.
bool has_own_labels(PdfDocument& doc);

// Takes out every label Lumarek stamped; returns how many pages it changed. The content
// around the labels stays as it was.
int remove_own_labels(PdfDocument& doc);

} // namespace lumarek
