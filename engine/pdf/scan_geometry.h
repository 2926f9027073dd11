#pragma once
// Where a page's pixels lie when it is rendered for recognition, shared by the render and
// the text layer written from it. Included only by engine sources.

#include "engine/base/recognised_page.h"
#include "engine/pdf/mupdf_context.h"

namespace lumarek {

// From page space to the pixels of `render`, whose top left corner is (0, 0).
inline fz_matrix page_to_pixels(fz_context* ctx, pdf_page* page, const PageRender& render) {
    const float zoom = float(render.dpi / 72);
    const fz_matrix turned =
        fz_concat(fz_scale(zoom, zoom), fz_rotate(90.0f * float(render.quarter_turns)));
    const fz_irect area =
        fz_round_rect(fz_transform_rect(fz_bound_page(ctx, &page->super), turned));
    return fz_concat(turned, fz_translate(float(-area.x0), float(-area.y0)));
}

} // namespace lumarek
