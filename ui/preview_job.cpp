#include "ui/preview_job.h"

#include "engine/stamped_page.h"

#include <utility>
#include <variant>

namespace lumarek {

PreviewResult run_preview_job(const PreviewJob& job) {
    auto rendered = render_stamped_page(
        {job.path, job.options.get(), job.file_index, job.page_index, job.pages_before});
    if (auto* error = std::get_if<std::string>(&rendered))
        return {{}, {}, {}, QString::fromStdString(*error)};
    const PageImage& page = std::get<PageImage>(rendered);
    const QImage samples(page.samples.data(), page.width, page.height, page.stride,
                         QImage::Format_RGB888);
    // A pixmap holds 32-bit pixels: converting here spares the GUI thread the pass over
    // every pixel that taking over a 24-bit image would cost it.
    QImage full = samples.convertToFormat(QImage::Format_RGB32);
    if (full.isNull())
        return {{}, {}, {}, "Die Seite kann nicht dargestellt werden."};
    QImage fitted = full.scaled(job.room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return {std::move(full), job.room, std::move(fitted), {}};
}

} // namespace lumarek
