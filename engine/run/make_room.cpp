/*
 * Shrinks a page's content towards an anchor computed from its size and the label options.
 */
#include "engine/run/make_room.h"

#include "engine/cover/file_survey.h"
#include "engine/stamp/page_shrink.h"

namespace lumarek {

void make_room(PdfPage& page, const NumberingOptions& options, double scale) {
    if (scale < 1)
        shrink_page(page, scale, content_anchor(page_size(page), options));
}

} // namespace lumarek
