#pragma once

#include "engine/pdf/pdf_document.h"
#include "engine/rules/content_scale.h"

#include <vector>

namespace lumarek {

// Room kept free around a label: about a millimetre.
inline constexpr double label_clearance = 72 / 25.4;

// A label's place on a page and the content under it.
struct LabelCover {
    PdfRect extent; // where its glyphs go, page space
    // The content scales (see content_scale.h) under which content lies within the
    // clearance around it.
    ScaleSet covered_at = 0;
};

// Judges what the page shows around each label extent (page space) as drawn: its content,
// annotations and form fields, rendered, for the first `steps` content scales towards
// `anchor`. Text, lines, filled areas and images count where they are darker than light
// grey; a scan's light paper, white fills, clipped-away or invisible text and single
// stray pixels do not.
std::vector<LabelCover> check_labels(PdfPage& page, const std::vector<PdfRect>& extents,
                                     PagePoint anchor, int steps = 1);

} // namespace lumarek
