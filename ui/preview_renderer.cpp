#include "ui/preview_renderer.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QRunnable>

#include <mutex>
#include <optional>
#include <utility>

namespace lumarek {

// What the renderer and its jobs share; it outlives the renderer while jobs run. A
// result travels in here under the mutex, not inside Qt's queued call, so that the
// thread sanitizer, which does not see Qt's own locks, sees it handed over.
struct PreviewRenderer::Channel {
    struct Done {
        quint64 ticket;
        int index;
        PreviewResult result;
    };

    std::mutex mutex;
    PreviewRenderer* receiver = nullptr; // none once the renderer is gone
    quint64 wanted = 0;                  // the ticket of the latest job
    std::optional<Done> done;

    bool wants(quint64 ticket) {
        const std::lock_guard lock(mutex);
        return receiver && wanted == ticket;
    }
};

namespace {

// The pool hands a job to its thread under Qt's own lock, which the thread sanitizer
// does not see: passing through this one on both sides shows it the hand-over.
std::mutex hand_over;

class RenderTask : public QRunnable {
  public:
    RenderTask(std::shared_ptr<PreviewRenderer::Channel> channel, quint64 ticket, int index,
               PreviewJob job)
        : channel(std::move(channel)), ticket(ticket), index(index), job(std::move(job)) {
        // Released once the members are written ...
        const std::lock_guard lock(hand_over);
    }

    void run() override {
        // ... and taken before they are read.
        { const std::lock_guard lock(hand_over); }
        if (!channel->wants(ticket))
            return;
        PreviewResult result = run_preview_job(job);
        const std::lock_guard lock(channel->mutex);
        if (!channel->receiver || channel->wanted != ticket)
            return;
        channel->done = PreviewRenderer::Channel::Done{ticket, index, std::move(result)};
        // The renderer's destructor takes the mutex first: the call is posted before the
        // renderer begins to go away or not at all, and Qt discards a call still queued
        // for a destroyed object.
        QMetaObject::invokeMethod(channel->receiver, "collect", Qt::QueuedConnection);
    }

  private:
    const std::shared_ptr<PreviewRenderer::Channel> channel;
    const quint64 ticket;
    const int index;
    const PreviewJob job;
};

} // namespace

QThreadPool* preview_threads() {
    static QThreadPool* const pool = [] {
        auto* threads = new QThreadPool(QCoreApplication::instance());
        // The page wanted, and one the user has stepped past that is still rendering.
        threads->setMaxThreadCount(2);
        return threads;
    }();
    return pool;
}

PreviewRenderer::PreviewRenderer(QThreadPool* pool, QObject* parent)
    : QObject(parent), channel(std::make_shared<Channel>()), pool(pool) {
    channel->receiver = this;
}

PreviewRenderer::~PreviewRenderer() {
    const std::lock_guard lock(channel->mutex);
    channel->receiver = nullptr;
    channel->done.reset();
}

void PreviewRenderer::render(int index, PreviewJob job) {
    quint64 ticket = 0;
    {
        const std::lock_guard lock(channel->mutex);
        ticket = ++channel->wanted;
        channel->done.reset();
    }
    waiting = true;
    pool->start(new RenderTask(channel, ticket, index, std::move(job)));
}

void PreviewRenderer::drop() {
    const std::lock_guard lock(channel->mutex);
    ++channel->wanted;
    channel->done.reset();
    waiting = false;
}

void PreviewRenderer::collect() {
    std::optional<Channel::Done> done;
    {
        const std::lock_guard lock(channel->mutex);
        if (channel->done && channel->done->ticket == channel->wanted)
            done = std::move(channel->done);
        channel->done.reset();
    }
    if (!done)
        return;
    waiting = false;
    emit rendered(done->index, done->result);
}

} // namespace lumarek
