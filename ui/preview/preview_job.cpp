/*
 * Turns one preview job into images and a note. The content scale is settled first, because the
 * page has to be rendered with it; the samples are then converted, outlined where a label covers
 * content, and fitted into the room. A failure comes back as a result whose full image is null.
 */
#include "ui/preview/preview_job.h"

#include "engine/run/stamped_page.h"
#include "engine/run/survey_step.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

namespace lumarek {

namespace {

void outline_in_red(QImage& image, const std::vector<PixelRect>& boxes) {
    QPainter painter(&image);
    // Two points wide at the render's zoom, outside the label's glyphs.
    const int width = std::max(2, image.width() / 300);
    // The frame is moved out by the pen's width: with a width of 3, a box from 100 to 200 is
    // framed from 97 to 203.
    painter.setPen(QPen(QColor(0xd0, 0x10, 0x20), width));
    painter.setBrush(Qt::NoBrush);
    for (const PixelRect& box : boxes)
        painter.drawRect(QRect(QPoint(box.left - width, box.top - width),
                               QPoint(box.right + width, box.bottom + width)));
}

PreviewResult failed(QString error) {
    PreviewResult result;
    result.error = std::move(error);
    return result;
}

} // namespace

PreviewResult run_preview_job(const PreviewJob& job) {
    const double content_scale =
        content_scale_of(survey_to_make_room(*job.options, [&]() -> std::optional<FileSurvey> {
            if (!job.surveys)
                return std::nullopt;
            return job.surveys->of(job.file_index, job.pages_before);
        }));
    StampedPageRequest request{job.path, job.options.get(), job.file_index, job.page_index,
                               job.pages_before};
    request.content_scale = content_scale;
    request.password = job.password;
    request.zoom = job.zoom;
    auto rendered = render_stamped_page(request);
    if (auto* error = std::get_if<std::string>(&rendered))
        return failed(QString::fromStdString(*error));
    const PageImage& page = std::get<PageImage>(rendered);
    // Only wraps the samples, so the rendered page must live until the conversion below has made
    // its own copy.
    const QImage samples(page.samples.data(), page.width, page.height, page.stride,
                         QImage::Format_RGB888);
    // A pixmap holds 32-bit pixels: converting here spares the GUI thread the pass over
    // every pixel that taking over a 24-bit image would cost it.
    QImage full = samples.convertToFormat(QImage::Format_RGB32);
    if (full.isNull())
        return failed("Die Seite kann nicht dargestellt werden.");
    QString note;
    // Covered content takes precedence over the note on shrinking. A scale of 0.874 would read as
    // 87 %.
    if (!page.covering_labels.empty()) {
        outline_in_red(full, page.covering_labels);
        note = "Die Beschriftung überdeckt auf dieser Seite Inhalt (rot umrandet).";
    } else if (content_scale < 1) {
        note = QStringLiteral("Seiteninhalt dieser Datei auf %1 % verkleinert.")
                   .arg(std::lround(content_scale * 100));
    }
    QImage fitted;
    // Scaled after the outlining, so that the fitted image shows the frames too. Without a valid
    // room it stays null.
    if (job.room.isValid())
        fitted = full.scaled(job.room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return {std::move(full), job.room, std::move(fitted), {}, note, job.zoom};
}

} // namespace lumarek
