#include "engine/stamped_page.h"

#include "engine/mupdf_context.h"
#include "engine/pdf_handles.h"
#include "engine/stamping.h"

#include <memory>

namespace lumarek {

using mupdf::capture;
using mupdf::Failure;
using mupdf::throw_if_failed;

namespace {

fz_pixmap* render_pixmap_shim(fz_context* ctx, pdf_page* page, float zoom, Failure& failure) {
    fz_pixmap* pixmap = nullptr;
    fz_var(pixmap);
    fz_try(ctx) {
        pixmap =
            fz_new_pixmap_from_page(ctx, &page->super, fz_scale(zoom, zoom), fz_device_rgb(ctx), 0);
    }
    fz_catch(ctx) {
        capture(ctx, failure);
    }
    return pixmap;
}

PageImage render_image(PdfPage& page, double zoom) {
    fz_context* ctx = mupdf::context();
    Failure failure;
    auto drop = [ctx](fz_pixmap* pixmap) { fz_drop_pixmap(ctx, pixmap); };
    std::unique_ptr<fz_pixmap, decltype(drop)> pixmap(
        render_pixmap_shim(ctx, raw(page), float(zoom), failure), drop);
    throw_if_failed(failure, "Die Seite kann nicht dargestellt werden");
    PageImage image;
    image.width = fz_pixmap_width(ctx, pixmap.get());
    image.height = fz_pixmap_height(ctx, pixmap.get());
    image.stride = int(fz_pixmap_stride(ctx, pixmap.get()));
    const unsigned char* samples = fz_pixmap_samples(ctx, pixmap.get());
    image.samples.assign(samples, samples + size_t(image.stride) * size_t(image.height));
    return image;
}

} // namespace

std::variant<PageImage, std::string> render_stamped_page(const StampedPageRequest& request) {
    try {
        PdfDocument source = open_pdf(request.path);
        PdfDocument copy = new_pdf();
        append_pages(copy, source, request.page_index);
        PdfPage page = page_at(copy, 0);
        add_page_numbering(page, *request.options, request.file_index, request.page_index,
                           request.pages_before);
        return render_image(page, request.zoom);
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
}

} // namespace lumarek
