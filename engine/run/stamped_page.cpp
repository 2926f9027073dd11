/*
 * Produces the picture of one stamped page, or an error text in its place. The page is taken into
 * a document of its own, stamped by number_page and only then rendered, so the labels are in the
 * image. The covers collected while stamping are turned into pixel rectangles with the same zoom
 * as the image, so that the two match.
 */
#include "engine/run/stamped_page.h"

#include "engine/cover/file_survey.h"
#include "engine/pdf/mupdf_context.h"
#include "engine/pdf/pdf_handles.h"
#include "engine/run/file_pipeline.h"

#include <cmath>
#include <memory>

namespace lumarek {

using mupdf::guarded;

namespace {

PageImage render_image(PdfPage& page, double zoom) {
    fz_context* ctx = mupdf::context();
    fz_page* p = &raw(page)->super;
    const fz_matrix scale = fz_scale(float(zoom), float(zoom));
    auto drop = [ctx](fz_pixmap* pixmap) { fz_drop_pixmap(ctx, pixmap); };
    // The pixmap belongs to the pointer from here on, so it is dropped even if copying the samples
    // throws.
    std::unique_ptr<fz_pixmap, decltype(drop)> pixmap(
        guarded(ctx, Problem::RenderPage,
                [&] { return fz_new_pixmap_from_page(ctx, p, scale, fz_device_rgb(ctx), 0); }),
        drop);
    PageImage image;
    image.width = fz_pixmap_width(ctx, pixmap.get());
    image.height = fz_pixmap_height(ctx, pixmap.get());
    image.stride = int(fz_pixmap_stride(ctx, pixmap.get()));
    const unsigned char* samples = fz_pixmap_samples(ctx, pixmap.get());
    // Whole rows of `stride` bytes are copied, including any padding, so readers must step by
    // stride and not by width times 3.
    image.samples.assign(samples, samples + size_t(image.stride) * size_t(image.height));
    return image;
}

// Rounds outwards so that no part of a label is cut off: at zoom 2, 10.3 to 30.3 points becomes
// pixels 20 to 61.
PixelRect pixels_of(const PdfRect& extent, double zoom) {
    return {int(std::floor(extent.left * zoom)), int(std::floor(extent.top * zoom)),
            int(std::ceil(extent.right * zoom)), int(std::ceil(extent.bottom * zoom))};
}

} // namespace

std::variant<PageImage, std::string> render_stamped_page(const StampedPageRequest& request) {
    try {
        PdfDocument copy = open_source_page({request.path, request.password}, request.page_index);
        // The copy holds just this page, at index 0; the numbering below still needs
        // request.page_index, its place in the file.
        PdfPage page = page_at(copy, 0);
        const NumberingOptions& options = *request.options;
        std::vector<LabelCover> covers;
        // Filled during number_page through the reference, so `covers` must outlive that call;
        // with the check off it stays empty.
        const BeforeLabels check = [&](PdfPage& room_made) {
            if (options.check_overlap)
                covers = page_label_covers(room_made, options, request.file_index,
                                           request.page_index, request.pages_before);
        };
        number_page(page, {options, request.file_index, request.pages_before}, request.page_index,
                    request.content_scale, check);
        PageImage image = render_image(page, request.zoom);
        for (const LabelCover& cover : covers)
            if (cover.covered_at)
                image.covering_labels.push_back(pixels_of(cover.extent, request.zoom));
        return image;
    } catch (const std::exception& error) {
        return user_message(error);
    }
}

} // namespace lumarek
