#include "ui/background/background_job.h"

#include "services/pool_task.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include <mutex>
#include <vector>

namespace lumarek {

// What the owner and its jobs share; it outlives the owner while jobs run. Results travel
// in here under the mutex, not inside Qt's queued call, so that the thread sanitizer,
// which does not see Qt's own locks, sees them handed over.
struct JobContext::Shared {
    std::mutex mutex;
    BackgroundJob* owner = nullptr; // none once the owner is gone
    quint64 latest = 0;             // the ticket of the latest job
    std::vector<std::function<void()>> delivered;
    bool finished = false; // the latest job's work has returned

    // Under the mutex. The owner's destructor takes the mutex first: the call is posted
    // before the owner begins to go away or not at all, and Qt discards a call still
    // queued for a destroyed object.
    void wake_owner() { QMetaObject::invokeMethod(owner, "collect", Qt::QueuedConnection); }
};

JobContext::JobContext(std::shared_ptr<Shared> shared, quint64 ticket,
                       std::shared_ptr<std::atomic_bool> stop)
    : shared(std::move(shared)), ticket(ticket), stop(std::move(stop)) {}

void JobContext::deliver(std::function<void()> on_gui_thread) const {
    const std::lock_guard lock(shared->mutex);
    if (!shared->owner || shared->latest != ticket || stopped())
        return;
    shared->delivered.push_back(std::move(on_gui_thread));
    shared->wake_owner();
}

namespace {

// Runs the job unless it was stopped while it waited, then tells the owner that the latest
// job has finished.
void run_job(const JobContext& context, const std::function<void(const JobContext&)>& work,
             JobContext::Shared& shared, quint64 ticket) {
    if (!context.stopped())
        work(context);
    const std::lock_guard lock(shared.mutex);
    if (!shared.owner || shared.latest != ticket)
        return;
    shared.finished = true;
    shared.wake_owner();
}

} // namespace

QThreadPool* application_pool(int max_threads) {
    auto* pool = new QThreadPool(QCoreApplication::instance());
    pool->setMaxThreadCount(max_threads);
    return pool;
}

BackgroundJob::BackgroundJob(QThreadPool* pool, QObject* parent)
    : QObject(parent), shared(std::make_shared<JobContext::Shared>()),
      stop(std::make_shared<std::atomic_bool>(true)), pool(pool) {
    shared->owner = this;
}

BackgroundJob::~BackgroundJob() {
    stop->store(true);
    const std::lock_guard lock(shared->mutex);
    shared->owner = nullptr;
    shared->delivered.clear();
}

void BackgroundJob::start(std::function<void(const JobContext&)> work) {
    stop->store(true);
    stop = std::make_shared<std::atomic_bool>(false);
    {
        const std::lock_guard lock(shared->mutex);
        ticket = ++shared->latest;
        shared->delivered.clear();
        shared->finished = false;
    }
    running = true;
    start_in_pool(*pool,
                  [context = JobContext(shared, ticket, stop), work = std::move(work),
                   shared = shared, ticket = ticket] { run_job(context, work, *shared, ticket); });
}

void BackgroundJob::cancel() {
    stop->store(true);
    const std::lock_guard lock(shared->mutex);
    ticket = ++shared->latest;
    shared->delivered.clear();
    running = false;
}

void BackgroundJob::collect() {
    std::vector<std::function<void()>> delivered;
    bool finished = false;
    const quint64 collected = ticket;
    {
        const std::lock_guard lock(shared->mutex);
        delivered.swap(shared->delivered);
        finished = shared->finished;
    }
    if (finished)
        running = false;
    // What runs here may start the next job: the rest of this one is then dropped.
    for (const std::function<void()>& take : delivered)
        if (ticket == collected)
            take();
}

} // namespace lumarek
