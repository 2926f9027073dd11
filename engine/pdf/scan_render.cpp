/*
 * Measures, draws and fingerprints a page for text recognition. The resolution comes from
 * comparing the page's only image with the page's bounds, the grey pixels from drawing the
 * contents through the matrix of scan_geometry.h, and the key from hashing streams and geometry.
 * Work on the PDF's objects runs inside guarded, which hands plain values or a pixmap back to the
 * code that builds the result.
 */
#include "engine/pdf/scan_render.h"

#include "engine/pdf/pdf_handles.h"
#include "engine/pdf/scan_geometry.h"
#include "engine/pdf/xobject_walk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lumarek {

using mupdf::guarded;

namespace {

// The number of images met and the pixel size of the last one, so the size describes the page's
// image only when the count is 1.
struct ScanImage {
    int images = 0;
    int width = 0;
    int height = 0;
};

ScanImage images_of(fz_context* ctx, pdf_obj* resources) {
    ScanImage found;
    mupdf::visit_xobjects(ctx, resources, [&](pdf_obj* xobject, pdf_obj* subtype) {
        if (pdf_name_eq(ctx, subtype, PDF_NAME(Image))) {
            ++found.images;
            found.width = pdf_dict_get_int(ctx, xobject, PDF_NAME(Width));
            found.height = pdf_dict_get_int(ctx, xobject, PDF_NAME(Height));
        }
    });
    return found;
}

// Adds the bytes without decompressing them, so the same picture compressed another way gives
// another digest. An object that is no stream adds nothing.
void hash_stream(fz_context* ctx, pdf_obj* stream, fz_md5* md5) {
    if (!pdf_is_stream(ctx, stream))
        return;
    fz_buffer* raw = pdf_load_raw_stream(ctx, stream);
    unsigned char* data = nullptr;
    const size_t size = fz_buffer_storage(ctx, raw, &data);
    fz_md5_update(md5, data, size);
    fz_drop_buffer(ctx, raw);
}

// The order of the parts is fixed: contents, then XObjects, then geometry. Changing the order or
// adding a part changes the keys, so they no longer match keys made before.
void hash_page(fz_context* ctx, pdf_page* page, unsigned char digest[16]) {
    fz_md5 md5;
    fz_md5_init(&md5);
    pdf_obj* contents = pdf_dict_get(ctx, page->obj, PDF_NAME(Contents));
    if (pdf_is_array(ctx, contents))
        for (int i = 0; i < pdf_array_len(ctx, contents); ++i)
            hash_stream(ctx, pdf_array_get(ctx, contents, i), &md5);
    else
        hash_stream(ctx, contents, &md5);
    mupdf::visit_xobjects(ctx, pdf_dict_get_inheritable(ctx, page->obj, PDF_NAME(Resources)),
                          [&](pdf_obj* xobject, pdf_obj*) { hash_stream(ctx, xobject, &md5); });
    fz_rect mediabox;
    fz_matrix ctm;
    // The matrix includes the page's rotation, so equal streams on a turned page get a different
    // key.
    pdf_page_transform(ctx, page, &mediabox, &ctm);
    const float geometry[10] = {mediabox.x0, mediabox.y0, mediabox.x1, mediabox.y1, ctm.a,
                                ctm.b,       ctm.c,       ctm.d,       ctm.e,       ctm.f};
    fz_md5_update(&md5, reinterpret_cast<const unsigned char*>(geometry), sizeof geometry);
    fz_md5_final(&md5, digest);
}

} // namespace

std::optional<double> scan_resolution(PdfPage& page) {
    fz_context* ctx = mupdf::context();
    pdf_page* p = raw(page);
    ScanImage found;
    fz_rect bounds{};
    guarded(ctx, Problem::ReadPageContent, [&] {
        found = images_of(ctx, pdf_dict_get_inheritable(ctx, p->obj, PDF_NAME(Resources)));
        bounds = fz_bound_page(ctx, &p->super);
    });
    const double page_width = bounds.x1 - bounds.x0;
    const double page_height = bounds.y1 - bounds.y0;
    // The size tests also keep the divisions below from dividing by zero. An image height of 0 is
    // not tested here but fails the comparison of the two resolutions.
    if (found.images != 1 || page_width <= 0 || page_height <= 0 || found.width <= 0)
        return std::nullopt;
    // The image may be turned on the page: its longer side goes with the page's.
    const bool turned = (found.width > found.height) != (page_width > page_height);
    const double across = turned ? found.height : found.width;
    const double down = turned ? found.width : found.height;
    // An image of 1700 by 2200 pixels on a page of 612 by 792 points gives 1700 * 72 / 612 = 200
    // and 2200 * 72 / 792 = 200. Stored as 2200 by 1700 it counts as turned and gives the same.
    const double dpi_across = across * 72 / page_width;
    const double dpi_down = down * 72 / page_height;
    // Stretched unevenly, or much smaller than the page: not one image covering it.
    if (std::abs(dpi_across - dpi_down) > 0.05 * dpi_across)
        return std::nullopt;
    return dpi_across;
}

GreyImage render_grey(PdfPage& page, const PageRender& render) {
    fz_context* ctx = mupdf::context();
    pdf_page* p = raw(page);
    fz_pixmap* pixmap = guarded(ctx, Problem::RenderPage, [&] {
        const fz_matrix to_pixels = page_to_pixels(ctx, p, render);
        // The matrix puts the page's top left corner at (0, 0), so this area is the image's size:
        // 612 by 792 points at 144 dpi give 1224 by 1584 pixels, or 1584 by 1224 after one quarter
        // turn.
        const fz_irect area =
            fz_round_rect(fz_transform_rect(fz_bound_page(ctx, &p->super), to_pixels));
        fz_pixmap* pix = fz_new_pixmap_with_bbox(ctx, fz_device_gray(ctx), area, nullptr, 0);
        fz_device* device = nullptr;
        // The device is assigned inside fz_try, and without fz_var its value could be lost when an
        // error jumps to the cleanup.
        fz_var(device);
        fz_try(ctx) {
            // Drawing adds only the page's marks, so the paper has to be white beforehand.
            fz_clear_pixmap_with_value(ctx, pix, 255);
            device = fz_new_draw_device(ctx, fz_identity, pix);
            fz_run_page_contents(ctx, &p->super, device, to_pixels, nullptr);
            fz_close_device(ctx, device);
        }
        fz_always(ctx) {
            fz_drop_device(ctx, device);
        }
        fz_catch(ctx) {
            fz_drop_pixmap(ctx, pix);
            fz_rethrow(ctx);
        }
        return pix;
    });
    GreyImage image;
    image.width = fz_pixmap_width(ctx, pixmap);
    image.height = fz_pixmap_height(ctx, pixmap);
    // Rows in the pixmap start stride bytes apart, while the result is packed at exactly width
    // bytes a row, hence the copy row by row.
    const std::ptrdiff_t stride = fz_pixmap_stride(ctx, pixmap);
    const unsigned char* samples = fz_pixmap_samples(ctx, pixmap);
    image.samples.resize(std::size_t(image.width) * std::size_t(image.height));
    for (int y = 0; y < image.height; ++y)
        std::copy_n(samples + y * stride, image.width,
                    image.samples.begin() + std::ptrdiff_t(y) * image.width);
    fz_drop_pixmap(ctx, pixmap);
    return image;
}

std::string page_content_key(PdfPage& page) {
    fz_context* ctx = mupdf::context();
    pdf_page* p = raw(page);
    unsigned char digest[16] = {};
    unsigned char* into = digest;
    guarded(ctx, Problem::ReadPageContent, [&] { hash_page(ctx, p, into); });
    std::string key;
    for (unsigned char byte : digest) {
        // Two digits and the terminating null; a byte of 10 becomes "0a", so the key always has 32
        // characters.
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", byte);
        key += hex;
    }
    return key;
}

} // namespace lumarek
