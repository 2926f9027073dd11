#include "engine/cover/label_cover.h"

#include "engine/pdf/mupdf_context.h"
#include "engine/pdf/pdf_handles.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace lumarek {

using mupdf::guarded;

namespace {

// Fine enough that a hairline darkens whole pixels.
constexpr float pixels_per_point = 4;
// Grey levels below this are ink; a scan's paper, even greyish, is lighter.
constexpr int ink_below = 192;

// Interpreting the page is the cost of the check, so the page runs once through this
// device, which hands each drawing only to the draw devices of the areas it reaches;
// what lies elsewhere is never rasterised. Clips, groups and masks go to all of them so
// that each keeps its state.
struct Culler {
    fz_device super;
    int count;
    const fz_rect* areas;
    fz_device* const* targets;
};

Culler* culler(fz_device* dev) {
    return reinterpret_cast<Culler*>(dev);
}

bool reaches(fz_rect bounds, fz_rect area) {
    return !fz_is_empty_rect(fz_intersect_rect(bounds, area));
}

void cull_fill_path(fz_context* ctx, fz_device* dev, const fz_path* path, int even_odd,
                    fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha,
                    fz_color_params params) {
    Culler* c = culler(dev);
    const fz_rect bounds = fz_bound_path(ctx, path, nullptr, ctm);
    for (int i = 0; i < c->count; ++i)
        if (reaches(bounds, c->areas[i]))
            fz_fill_path(ctx, c->targets[i], path, even_odd, ctm, cs, color, alpha, params);
}

void cull_stroke_path(fz_context* ctx, fz_device* dev, const fz_path* path,
                      const fz_stroke_state* stroke, fz_matrix ctm, fz_colorspace* cs,
                      const float* color, float alpha, fz_color_params params) {
    Culler* c = culler(dev);
    const fz_rect bounds = fz_bound_path(ctx, path, stroke, ctm);
    for (int i = 0; i < c->count; ++i)
        if (reaches(bounds, c->areas[i]))
            fz_stroke_path(ctx, c->targets[i], path, stroke, ctm, cs, color, alpha, params);
}

// A box around the text, larger than fz_bound_text's but found without bounding each
// glyph: the spread of the glyphs' origins widened by their font's bounding box. Pages
// are mostly text, and most of it far from the labels.
fz_rect text_reach(fz_context* ctx, const fz_text* text, fz_matrix ctm) {
    fz_rect reach = fz_empty_rect;
    for (const fz_text_span* span = text->head; span; span = span->next) {
        if (span->len == 0)
            continue;
        if (fz_font_flags(span->font)->invalid_bbox)
            return fz_bound_text(ctx, text, nullptr, ctm);
        fz_matrix size = span->trm;
        size.e = size.f = 0;
        const fz_rect glyph = fz_transform_rect(fz_font_bbox(ctx, span->font), size);
        float x0 = span->items[0].x, x1 = x0, y0 = span->items[0].y, y1 = y0;
        for (int i = 1; i < span->len; ++i) {
            const fz_text_item& item = span->items[i];
            x0 = std::min(x0, item.x);
            x1 = std::max(x1, item.x);
            y0 = std::min(y0, item.y);
            y1 = std::max(y1, item.y);
        }
        const fz_rect spread{x0 + glyph.x0, y0 + glyph.y0, x1 + glyph.x1, y1 + glyph.y1};
        reach = fz_union_rect(reach, fz_transform_rect(spread, ctm));
    }
    return reach;
}

void cull_fill_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm,
                    fz_colorspace* cs, const float* color, float alpha, fz_color_params params) {
    Culler* c = culler(dev);
    const fz_rect bounds = text_reach(ctx, text, ctm);
    for (int i = 0; i < c->count; ++i)
        if (reaches(bounds, c->areas[i]))
            fz_fill_text(ctx, c->targets[i], text, ctm, cs, color, alpha, params);
}

void cull_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text,
                      const fz_stroke_state* stroke, fz_matrix ctm, fz_colorspace* cs,
                      const float* color, float alpha, fz_color_params params) {
    Culler* c = culler(dev);
    const fz_rect bounds = fz_bound_text(ctx, text, stroke, ctm);
    for (int i = 0; i < c->count; ++i)
        if (reaches(bounds, c->areas[i]))
            fz_stroke_text(ctx, c->targets[i], text, stroke, ctm, cs, color, alpha, params);
}

void cull_fill_shade(fz_context* ctx, fz_device* dev, fz_shade* shade, fz_matrix ctm, float alpha,
                     fz_color_params params) {
    Culler* c = culler(dev);
    const fz_rect bounds = fz_bound_shade(ctx, shade, ctm);
    for (int i = 0; i < c->count; ++i)
        if (reaches(bounds, c->areas[i]))
            fz_fill_shade(ctx, c->targets[i], shade, ctm, alpha, params);
}

void cull_fill_image(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, float alpha,
                     fz_color_params params) {
    Culler* c = culler(dev);
    const fz_rect bounds = fz_transform_rect(fz_unit_rect, ctm);
    for (int i = 0; i < c->count; ++i)
        if (reaches(bounds, c->areas[i]))
            fz_fill_image(ctx, c->targets[i], image, ctm, alpha, params);
}

void cull_fill_image_mask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm,
                          fz_colorspace* cs, const float* color, float alpha,
                          fz_color_params params) {
    Culler* c = culler(dev);
    const fz_rect bounds = fz_transform_rect(fz_unit_rect, ctm);
    for (int i = 0; i < c->count; ++i)
        if (reaches(bounds, c->areas[i]))
            fz_fill_image_mask(ctx, c->targets[i], image, ctm, cs, color, alpha, params);
}

void pass_clip_path(fz_context* ctx, fz_device* dev, const fz_path* path, int even_odd,
                    fz_matrix ctm, fz_rect scissor) {
    Culler* c = culler(dev);
    for (int i = 0; i < c->count; ++i)
        fz_clip_path(ctx, c->targets[i], path, even_odd, ctm, scissor);
}

void pass_clip_stroke_path(fz_context* ctx, fz_device* dev, const fz_path* path,
                           const fz_stroke_state* stroke, fz_matrix ctm, fz_rect scissor) {
    Culler* c = culler(dev);
    for (int i = 0; i < c->count; ++i)
        fz_clip_stroke_path(ctx, c->targets[i], path, stroke, ctm, scissor);
}

void pass_clip_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm,
                    fz_rect scissor) {
    Culler* c = culler(dev);
    for (int i = 0; i < c->count; ++i)
        fz_clip_text(ctx, c->targets[i], text, ctm, scissor);
}

void pass_clip_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text,
                           const fz_stroke_state* stroke, fz_matrix ctm, fz_rect scissor) {
    Culler* c = culler(dev);
    for (int i = 0; i < c->count; ++i)
        fz_clip_stroke_text(ctx, c->targets[i], text, stroke, ctm, scissor);
}

void pass_clip_image_mask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm,
                          fz_rect scissor) {
    Culler* c = culler(dev);
    for (int i = 0; i < c->count; ++i)
        fz_clip_image_mask(ctx, c->targets[i], image, ctm, scissor);
}

void pass_pop_clip(fz_context* ctx, fz_device* dev) {
    Culler* c = culler(dev);
    for (int i = 0; i < c->count; ++i)
        fz_pop_clip(ctx, c->targets[i]);
}

void pass_begin_mask(fz_context* ctx, fz_device* dev, fz_rect area, int luminosity,
                     fz_colorspace* cs, const float* backdrop, fz_color_params params) {
    Culler* c = culler(dev);
    for (int i = 0; i < c->count; ++i)
        fz_begin_mask(ctx, c->targets[i], area, luminosity, cs, backdrop, params);
}

void pass_end_mask(fz_context* ctx, fz_device* dev) {
    Culler* c = culler(dev);
    for (int i = 0; i < c->count; ++i)
        fz_end_mask(ctx, c->targets[i]);
}

void pass_begin_group(fz_context* ctx, fz_device* dev, fz_rect area, fz_colorspace* cs,
                      int isolated, int knockout, int blendmode, float alpha) {
    Culler* c = culler(dev);
    for (int i = 0; i < c->count; ++i)
        fz_begin_group(ctx, c->targets[i], area, cs, isolated, knockout, blendmode, alpha);
}

void pass_end_group(fz_context* ctx, fz_device* dev) {
    Culler* c = culler(dev);
    for (int i = 0; i < c->count; ++i)
        fz_end_group(ctx, c->targets[i]);
}

// Tiles are drawn out every time (id 0): the targets cannot share one answer on whether
// a tile is cached.
int pass_begin_tile(fz_context* ctx, fz_device* dev, fz_rect area, fz_rect view, float xstep,
                    float ystep, fz_matrix ctm, int) {
    Culler* c = culler(dev);
    for (int i = 0; i < c->count; ++i)
        fz_begin_tile_id(ctx, c->targets[i], area, view, xstep, ystep, ctm, 0);
    return 0;
}

void pass_end_tile(fz_context* ctx, fz_device* dev) {
    Culler* c = culler(dev);
    for (int i = 0; i < c->count; ++i)
        fz_end_tile(ctx, c->targets[i]);
}

void pass_render_flags(fz_context* ctx, fz_device* dev, int set, int clear) {
    Culler* c = culler(dev);
    for (int i = 0; i < c->count; ++i)
        fz_render_flags(ctx, c->targets[i], set, clear);
}

void pass_set_default_colorspaces(fz_context* ctx, fz_device* dev,
                                  fz_default_colorspaces* colorspaces) {
    Culler* c = culler(dev);
    for (int i = 0; i < c->count; ++i)
        fz_set_default_colorspaces(ctx, c->targets[i], colorspaces);
}

void pass_begin_layer(fz_context* ctx, fz_device* dev, const char* name) {
    Culler* c = culler(dev);
    for (int i = 0; i < c->count; ++i)
        fz_begin_layer(ctx, c->targets[i], name);
}

void pass_end_layer(fz_context* ctx, fz_device* dev) {
    Culler* c = culler(dev);
    for (int i = 0; i < c->count; ++i)
        fz_end_layer(ctx, c->targets[i]);
}

// `areas` and `targets` stay with the caller while the device is used.
fz_device* new_culler(fz_context* ctx, int count, const fz_rect* areas, fz_device* const* targets) {
    Culler* c = fz_new_derived_device(ctx, Culler);
    c->count = count;
    c->areas = areas;
    c->targets = targets;
    c->super.fill_path = cull_fill_path;
    c->super.stroke_path = cull_stroke_path;
    c->super.clip_path = pass_clip_path;
    c->super.clip_stroke_path = pass_clip_stroke_path;
    c->super.fill_text = cull_fill_text;
    c->super.stroke_text = cull_stroke_text;
    c->super.clip_text = pass_clip_text;
    c->super.clip_stroke_text = pass_clip_stroke_text;
    c->super.fill_shade = cull_fill_shade;
    c->super.fill_image = cull_fill_image;
    c->super.fill_image_mask = cull_fill_image_mask;
    c->super.clip_image_mask = pass_clip_image_mask;
    c->super.pop_clip = pass_pop_clip;
    c->super.begin_mask = pass_begin_mask;
    c->super.end_mask = pass_end_mask;
    c->super.begin_group = pass_begin_group;
    c->super.end_group = pass_end_group;
    c->super.begin_tile = pass_begin_tile;
    c->super.end_tile = pass_end_tile;
    c->super.render_flags = pass_render_flags;
    c->super.set_default_colorspaces = pass_set_default_colorspaces;
    c->super.begin_layer = pass_begin_layer;
    c->super.end_layer = pass_end_layer;
    return &c->super;
}

// MuPDF bounds every glyph it shows, and the first time for each glyph of a document's
// font it decodes the glyph's outline for that: on text pages the most costly part of
// interpreting them. The culling needs no more than the font's bounding box (see
// text_reach), and the drawing only clips to such bounds, so for the fonts a page embeds
// that box stands for every glyph. A font is its document's own (not one of MuPDF's
// shared built-in faces) and stays in the store for the document's later pages; one
// that fails to load is left to the interpreter's own fallback.
void bound_glyphs_by_font_box(fz_context* ctx, pdf_page* page) {
    pdf_obj* resources = pdf_page_resources(ctx, page);
    pdf_obj* fonts = pdf_dict_get(ctx, resources, PDF_NAME(Font));
    const int count = pdf_dict_len(ctx, fonts);
    for (int i = 0; i < count; ++i) {
        pdf_font_desc* desc = nullptr;
        fz_var(desc);
        fz_try(ctx) {
            desc = pdf_load_font(ctx, page->doc, resources, pdf_dict_get_val(ctx, fonts, i));
            fz_font* font = desc->font;
            if (desc->is_embedded && font && !font->t3procs && !fz_font_flags(font)->invalid_bbox)
                font->use_glyph_bbox = 0;
        }
        fz_always(ctx) {
            pdf_drop_font(ctx, desc);
        }
        fz_catch(ctx) {
            fz_rethrow_if(ctx, FZ_ERROR_TRYLATER);
        }
    }
}

// What is drawn, annotations and form fields over the content as a viewer shows them.
void run_page(fz_context* ctx, pdf_page* page, fz_device* dev, int count,
              fz_device* const* targets) {
    const fz_matrix scale = fz_scale(pixels_per_point, pixels_per_point);
    bound_glyphs_by_font_box(ctx, page);
    fz_run_page_contents(ctx, &page->super, dev, scale, nullptr);
    fz_run_page_annots(ctx, &page->super, dev, scale, nullptr);
    fz_run_page_widgets(ctx, &page->super, dev, scale, nullptr);
    for (int i = 0; i < count; ++i)
        fz_close_device(ctx, targets[i]);
}

struct DropPixmap {
    fz_context* ctx;
    void operator()(fz_pixmap* pixmap) const { fz_drop_pixmap(ctx, pixmap); }
};
struct DropDevice {
    fz_context* ctx;
    void operator()(fz_device* dev) const { fz_drop_device(ctx, dev); }
};
using Pixmap = std::unique_ptr<fz_pixmap, DropPixmap>;
using Device = std::unique_ptr<fz_device, DropDevice>;

// One label's surroundings: the clearance box and the part of the page whose content can
// land in it, drawn on one of the canvases.
struct Area {
    std::size_t label;
    PdfRect box;
    fz_irect pixels;
    int canvas;
};

PdfRect widened(const PdfRect& r, double by) {
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

long long pixel_count(fz_irect r) {
    return (long long)(r.x1 - r.x0) * (r.y1 - r.y0);
}

// Areas in one band (both in the footer, say) share a canvas, so that a scan under both is
// decoded once, which costs far more than drawing the strip between them; areas far apart
// (header and footer) do not, or the canvas would take the whole page.
int canvas_for(std::vector<fz_irect>& canvases, fz_irect pixels) {
    constexpr long long shared_canvas_pixels = 1 << 20;
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        const fz_irect& c = canvases[i];
        const fz_irect joined{std::min(c.x0, pixels.x0), std::min(c.y0, pixels.y0),
                              std::max(c.x1, pixels.x1), std::max(c.y1, pixels.y1)};
        if (pixel_count(joined) <= shared_canvas_pixels) {
            canvases[i] = joined;
            return int(i);
        }
    }
    canvases.push_back(pixels);
    return int(canvases.size() - 1);
}

// Ink that has ink beside it: a stray pixel of a scan's noise is no content.
ScaleSet scales_covering(fz_context* ctx, fz_pixmap* canvas, const Area& area, PagePoint anchor,
                         int steps) {
    const fz_irect& r = area.pixels;
    const int x0 = fz_pixmap_x(ctx, canvas);
    const int y0 = fz_pixmap_y(ctx, canvas);
    const std::ptrdiff_t stride = fz_pixmap_stride(ctx, canvas);
    const unsigned char* samples = fz_pixmap_samples(ctx, canvas);
    const auto ink = [&](int x, int y) {
        return x >= r.x0 && y >= r.y0 && x < r.x1 && y < r.y1 &&
               samples[(y - y0) * stride + (x - x0)] < ink_below;
    };
    const ScaleSet every = (ScaleSet(1) << steps) - 1;
    const double pixel = 1 / double(pixels_per_point);
    ScaleSet covered = 0;
    for (int y = r.y0; y < r.y1 && covered != every; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            if (!ink(x, y) || !(ink(x - 1, y) || ink(x + 1, y) || ink(x, y - 1) || ink(x, y + 1)))
                continue;
            const PdfRect spot{x * pixel, y * pixel, (x + 1) * pixel, (y + 1) * pixel};
            covered |= scales_landing(spot, area.box, anchor, steps);
        }
    }
    return covered;
}

} // namespace

std::vector<LabelCover> check_labels(PdfPage& page, const std::vector<PdfRect>& extents,
                                     PagePoint anchor, int steps) {
    std::vector<LabelCover> covers;
    std::vector<Area> areas;
    std::vector<fz_irect> canvases;
    const PageSize size = page_size(page);
    for (const PdfRect& extent : extents) {
        covers.push_back({extent, 0});
        const PdfRect box = widened(extent, label_clearance);
        const PdfRect reach = reach_of(box, anchor, steps, size);
        const fz_irect pixels{int(std::floor(reach.left * pixels_per_point)),
                              int(std::floor(reach.top * pixels_per_point)),
                              int(std::ceil(reach.right * pixels_per_point)),
                              int(std::ceil(reach.bottom * pixels_per_point))};
        if (pixels.x1 > pixels.x0 && pixels.y1 > pixels.y0)
            areas.push_back({covers.size() - 1, box, pixels, canvas_for(canvases, pixels)});
    }
    if (areas.empty())
        return covers;

    fz_context* ctx = mupdf::context();
    const Problem cannot_check = Problem::CheckCoveredContent;
    std::vector<Pixmap> pixmaps;
    std::vector<Device> draws;
    std::vector<fz_rect> bounds;
    std::vector<fz_device*> targets;
    for (const fz_irect& pixels : canvases) {
        pixmaps.emplace_back(guarded(ctx, cannot_check,
                                     [&] {
                                         fz_pixmap* p = fz_new_pixmap_with_bbox(
                                             ctx, fz_device_gray(ctx), pixels, nullptr, 0);
                                         fz_clear_pixmap_with_value(ctx, p, 255);
                                         return p;
                                     }),
                             DropPixmap{ctx});
        fz_pixmap* pixmap = pixmaps.back().get();
        draws.emplace_back(guarded(ctx, cannot_check,
                                   [&] {
                                       return fz_new_draw_device_with_bbox(ctx, fz_identity, pixmap,
                                                                           &pixels);
                                   }),
                           DropDevice{ctx});
        bounds.push_back(fz_rect_from_irect(pixels));
        targets.push_back(draws.back().get());
    }
    const int count = int(canvases.size());
    const fz_rect* bounds_of = bounds.data();
    fz_device* const* targets_of = targets.data();
    Device cull(
        guarded(ctx, cannot_check, [&] { return new_culler(ctx, count, bounds_of, targets_of); }),
        DropDevice{ctx});
    pdf_page* p = raw(page);
    fz_device* dev = cull.get();
    guarded(ctx, cannot_check, [&] { run_page(ctx, p, dev, count, targets_of); });

    for (const Area& area : areas)
        covers[area.label].covered_at =
            scales_covering(ctx, pixmaps[std::size_t(area.canvas)].get(), area, anchor, steps);
    return covers;
}

} // namespace lumarek
