/*
 * Renders one stamped page and hands it out as an image that owns its samples.
 */
#include "ui/stamped_page.h"

#include "engine/pdf_document.h"
#include "engine/stamping.h"

#include <utility>

namespace lumarek {

namespace {

// The image takes over the samples without copying them.
QImage image_of(PageImage rendered) {
    // QImage only points at the samples, so they live on the heap until the cleanup function
    // deletes them with the last image that shares them.
    auto* held = new PageImage(std::move(rendered));
    QImage image(
        held->samples.data(), held->width, held->height, held->stride, QImage::Format_RGB888,
        [](void* data) { delete static_cast<PageImage*>(data); }, held);
    if (image.isNull()) {
        delete held;
        throw PdfError("Die Seite kann nicht dargestellt werden.");
    }
    return image;
}

} // namespace

QImage stamped_page(const QString& path, const Settings& s, long long file_index, int page_index,
                    long long pages_before) {
    PdfDocument source = open_pdf(path.toStdString());
    PdfDocument copy = new_pdf();
    append_pages(copy, source, page_index);
    // The page is at index 0 in the copy, but is numbered by its index in the source.
    PdfPage page = page_at(copy, 0);
    add_page_numbering(page, s, file_index, page_index, pages_before);
    return image_of(render_image(page));
}

} // namespace lumarek
