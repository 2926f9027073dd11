#include "ui/preview/preview_renderer.h"

#include "ui/background/background_job.h"

#include <utility>

namespace lumarek {

QThreadPool* preview_threads() {
    // The page wanted, and one the user has stepped past that is still rendering.
    static QThreadPool* const pool = application_pool(2);
    return pool;
}

PreviewRenderer::PreviewRenderer(QThreadPool* pool, QObject* parent)
    : QObject(parent), job(new BackgroundJob(pool, this)) {}

void PreviewRenderer::render(int index, PreviewJob page) {
    job->run([page = std::move(page)](const std::atomic_bool&) { return run_preview_job(page); },
             [this, index](const PreviewResult& result) { emit rendered(index, result); });
}

void PreviewRenderer::drop() {
    job->cancel();
}

bool PreviewRenderer::busy() const {
    return job->busy();
}

} // namespace lumarek
