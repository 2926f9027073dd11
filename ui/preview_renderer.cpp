#include "ui/preview_renderer.h"

#include <QMetaObject>

#include <mutex>
#include <utility>

namespace lumarek {

// What the renderer and its jobs share; it outlives the renderer while jobs run. Results
// are handed over under the mutex, so that the hand-over is ordered for the thread
// sanitizer too, which does not see Qt's own locks.
struct PreviewRenderer::Channel {
    std::mutex mutex;
    PreviewRenderer* receiver = nullptr; // none once the renderer is gone
    quint64 wanted = 0;                  // the ticket of the latest job

    bool wants(quint64 ticket) {
        const std::lock_guard lock(mutex);
        return receiver && wanted == ticket;
    }
};

PreviewRenderer::PreviewRenderer(QThreadPool* pool, QObject* parent)
    : QObject(parent), channel(std::make_shared<Channel>()), pool(pool) {
    channel->receiver = this;
}

PreviewRenderer::~PreviewRenderer() {
    const std::lock_guard lock(channel->mutex);
    channel->receiver = nullptr;
}

void PreviewRenderer::render(int index, PreviewJob job) {
    quint64 ticket = 0;
    {
        const std::lock_guard lock(channel->mutex);
        ticket = ++channel->wanted;
    }
    waiting = true;
    pool->start([channel = channel, ticket, index, job = std::move(job)] {
        if (!channel->wants(ticket))
            return;
        PreviewResult result = run_preview_job(job);
        const std::lock_guard lock(channel->mutex);
        if (!channel->receiver || channel->wanted != ticket)
            return;
        // Delivered on the renderer's thread, and discarded by Qt if the renderer is
        // destroyed before then.
        QMetaObject::invokeMethod(
            channel->receiver,
            [channel, ticket, index, result = std::move(result)] {
                if (!channel->wants(ticket))
                    return;
                PreviewRenderer* renderer = channel->receiver;
                renderer->waiting = false;
                emit renderer->rendered(index, result);
            },
            Qt::QueuedConnection);
    });
}

void PreviewRenderer::drop() {
    const std::lock_guard lock(channel->mutex);
    ++channel->wanted;
    waiting = false;
}

} // namespace lumarek
