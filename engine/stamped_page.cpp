/*
 * Renders one page of a file as it looks once stamped, working on a copy in memory.
 * render_stamped_page copies the page into a new document, stamps it there and passes it to
 * render_image. A std::exception from any of these steps comes back as its message in the variant.
 */
#include "engine/stamped_page.h"

#include "engine/mupdf_context.h"
#include "engine/pdf_handles.h"
#include "engine/stamping.h"

#include <memory>

namespace lumarek {

using mupdf::guarded;

namespace {

PageImage render_image(PdfPage& page, double zoom) {
    fz_context* ctx = mupdf::context();
    fz_page* p = &raw(page)->super;
    const fz_matrix scale = fz_scale(float(zoom), float(zoom));
    auto drop = [ctx](fz_pixmap* pixmap) { fz_drop_pixmap(ctx, pixmap); };
    std::unique_ptr<fz_pixmap, decltype(drop)> pixmap(
        guarded(ctx, "Die Seite kann nicht dargestellt werden",
                [&] { return fz_new_pixmap_from_page(ctx, p, scale, fz_device_rgb(ctx), 0); }),
        drop);
    PageImage image;
    image.width = fz_pixmap_width(ctx, pixmap.get());
    image.height = fz_pixmap_height(ctx, pixmap.get());
    image.stride = int(fz_pixmap_stride(ctx, pixmap.get()));
    const unsigned char* samples = fz_pixmap_samples(ctx, pixmap.get());
    // Rows are copied with their full stride, and before the pixmap is freed on return.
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
        // The page is number 0 in the copy, but numbering gets its index in the source file, so
        // that it shows the number it has there.
        add_page_numbering(page, *request.options, request.file_index, request.page_index,
                           request.pages_before);
        return render_image(page, request.zoom);
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
}

} // namespace lumarek
