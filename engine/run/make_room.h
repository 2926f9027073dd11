#pragma once

#include "engine/pdf/pdf_document.h"
#include "engine/rules/numbering_options.h"

namespace lumarek {

// The make-room step: shrinks what the page shows to `scale` away from the options'
// labels, before they are stamped; a scale of 1 leaves the page as it is.
void make_room(PdfPage& page, const NumberingOptions& options, double scale);

} // namespace lumarek
