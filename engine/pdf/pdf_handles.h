#pragma once

// MuPDF's objects behind the engine's document and page handles. Included only by
// engine sources.

#include "engine/pdf/pdf_document.h"

#include <mupdf/pdf.h>

namespace lumarek {

void* document_handle(const PdfDocument& doc);
void* page_handle(const PdfPage& page);

inline pdf_document* raw(const PdfDocument& doc) {
    return static_cast<pdf_document*>(document_handle(doc));
}

inline pdf_page* raw(const PdfPage& page) {
    return static_cast<pdf_page*>(page_handle(page));
}

} // namespace lumarek
