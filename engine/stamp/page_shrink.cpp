#include "engine/stamp/page_shrink.h"

#include "engine/pdf/label_font.h"
#include "engine/pdf/mupdf_context.h"
#include "engine/pdf/page_content.h"
#include "engine/pdf/pdf_handles.h"

#include <string>

namespace lumarek {

using mupdf::guarded;

namespace {

// The page's PDF user space from page space, and back.
struct Spaces {
    fz_matrix to_page;
    fz_rect page_bounds;
};

Spaces spaces_of(fz_context* ctx, pdf_page* page) {
    fz_rect mediabox;
    fz_matrix ctm;
    pdf_page_transform(ctx, page, &mediabox, &ctm);
    return {ctm, pdf_bound_page(ctx, page)};
}

// Moves each (x, y) pair of a number array.
void move_points(fz_context* ctx, pdf_obj* array, fz_matrix m) {
    const int n = pdf_array_len(ctx, array);
    for (int i = 0; i + 1 < n; i += 2) {
        const fz_point p = fz_transform_point_xy(pdf_array_get_real(ctx, array, i),
                                                 pdf_array_get_real(ctx, array, i + 1), m);
        pdf_array_put_drop(ctx, array, i, pdf_new_real(ctx, p.x));
        pdf_array_put_drop(ctx, array, i + 1, pdf_new_real(ctx, p.y));
    }
}

// An annotation's place and the geometry it draws from; its appearance stream is mapped
// onto /Rect by the viewer, so it shrinks with it.
void move_annotation(fz_context* ctx, pdf_obj* annot, fz_matrix m, float scale) {
    if (pdf_is_array(ctx, pdf_dict_get(ctx, annot, PDF_NAME(Rect))))
        pdf_dict_put_rect(ctx, annot, PDF_NAME(Rect),
                          fz_transform_rect(pdf_dict_get_rect(ctx, annot, PDF_NAME(Rect)), m));
    move_points(ctx, pdf_dict_get(ctx, annot, PDF_NAME(QuadPoints)), m);
    move_points(ctx, pdf_dict_get(ctx, annot, PDF_NAME(L)), m);
    move_points(ctx, pdf_dict_get(ctx, annot, PDF_NAME(Vertices)), m);
    move_points(ctx, pdf_dict_gets(ctx, annot, "CL"), m);
    pdf_obj* ink = pdf_dict_get(ctx, annot, PDF_NAME(InkList));
    for (int i = 0; i < pdf_array_len(ctx, ink); ++i)
        move_points(ctx, pdf_array_get(ctx, ink, i), m);
    // Distances inside /Rect shrink alike.
    pdf_obj* inner = pdf_dict_gets(ctx, annot, "RD");
    for (int i = 0; i < pdf_array_len(ctx, inner); ++i)
        pdf_array_put_drop(ctx, inner, i,
                           pdf_new_real(ctx, pdf_array_get_real(ctx, inner, i) * scale));
}

void move_annotations(fz_context* ctx, pdf_page* page, fz_matrix m, float scale) {
    pdf_obj* annots = pdf_dict_get(ctx, page->obj, PDF_NAME(Annots));
    for (int i = 0; i < pdf_array_len(ctx, annots); ++i)
        move_annotation(ctx, pdf_array_get(ctx, annots, i), m, scale);
}

} // namespace

void shrink_page(PdfPage& page, double scale, PagePoint anchor) {
    refuse_if_saved(page.document_state());
    fz_context* ctx = mupdf::context();
    pdf_page* p = raw(page);
    const Spaces spaces =
        guarded(ctx, Problem::ReadPageGeometry, [&] { return spaces_of(ctx, p); });
    const float ax = float(anchor.x);
    const float ay = float(anchor.y);
    const float s = float(scale);
    // On the page as displayed, then carried into the page's own user space, where the
    // content and the annotations live.
    const fz_matrix shrink =
        fz_concat(fz_concat(fz_translate(-ax, -ay), fz_scale(s, s)), fz_translate(ax, ay));
    const fz_matrix to_user = fz_invert_matrix(spaces.to_page);
    const fz_matrix m = fz_concat(fz_concat(spaces.to_page, shrink), to_user);
    const fz_rect visible = fz_transform_rect(spaces.page_bounds, to_user);

    // Inside the fence the labels' stream closes, so the clip and the matrix end there.
    const std::string content =
        pdf_number(visible.x0) + " " + pdf_number(visible.y0) + " " +
        pdf_number(visible.x1 - visible.x0) + " " + pdf_number(visible.y1 - visible.y0) +
        " re W n\n" + pdf_number(m.a) + " " + pdf_number(m.b) + " " + pdf_number(m.c) + " " +
        pdf_number(m.d) + " " + pdf_number(m.e) + " " + pdf_number(m.f) + " cm\n";
    const char* data = content.data();
    const size_t size = content.size();
    guarded(ctx, Problem::ShrinkPageContent, [&] {
        mupdf::prepend_page_content(ctx, p, data, size);
        move_annotations(ctx, p, m, s);
    });
}

} // namespace lumarek
