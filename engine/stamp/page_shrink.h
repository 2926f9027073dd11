#pragma once

#include "engine/pdf/pdf_document.h"
#include "engine/rules/content_scale.h"

namespace lumarek {

// Shrinks what the page shows by `scale` towards `anchor` (page space, as displayed): its
// content, clipped to the page so that nothing from beyond its edges comes into view, and
// its links, annotations and form fields, whose appearances follow their rectangles. The
// page keeps its size and rotation; labels stamped afterwards keep their size. Call it
// before the page is stamped.
void shrink_page(PdfPage& page, double scale, PagePoint anchor);

} // namespace lumarek
