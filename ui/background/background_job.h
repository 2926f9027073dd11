#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class QThreadPool;

namespace lumarek {

// What a job sees while it runs on the pool.
class JobContext {
  public:
    struct Shared;
    JobContext(std::shared_ptr<Shared> shared, quint64 ticket,
               std::shared_ptr<std::atomic_bool> stop);

    // Set once a newer job has replaced this one or its owner has cancelled it; engine
    // calls that can stop half-way take it as their stop flag.
    const std::atomic_bool& stop_flag() const { return *stop; }
    bool stopped() const { return stop->load(); }
    // Runs `on_gui_thread` on the owner's thread, unless the job is stopped by then.
    void deliver(std::function<void()> on_gui_thread) const;

  private:
    std::shared_ptr<Shared> shared;
    quint64 ticket;
    std::shared_ptr<std::atomic_bool> stop;
};

// A thread pool of its own for one kind of the window's background work, so that it never
// waits behind another kind; a child of the application object, whose end waits for it.
QThreadPool* application_pool(int max_threads);

// Runs work off the GUI thread for the window, latest wins: starting a job stops the one
// before it, which delivers nothing from then on and is not even begun while it waits in
// the pool. What a job delivers runs on the thread the owner lives on. The owner may go
// away while a job runs: the job then ends on its own and its results are dropped.
class BackgroundJob : public QObject {
    Q_OBJECT
  public:
    explicit BackgroundJob(QThreadPool* pool, QObject* parent = nullptr);
    ~BackgroundJob() override;

    // Starts `work` in place of the job under way.
    void start(std::function<void(const JobContext&)> work);

    // Starts `compute(stop_flag)` in place of the job under way and hands its result to
    // `take` on the owner's thread.
    template <typename Compute, typename Take> void run(Compute compute, Take take) {
        start([compute = std::move(compute), take = std::move(take)](const JobContext& job) {
            using Result = std::decay_t<decltype(compute(job.stop_flag()))>;
            auto result = std::make_shared<Result>(compute(job.stop_flag()));
            if (!job.stopped())
                job.deliver([take, result] { take(std::move(*result)); });
        });
    }

    // Stops the job under way: nothing more of it is delivered.
    void cancel();
    // The latest job has not yet finished, or what it delivered has not all arrived.
    bool busy() const { return running; }

  private:
    // Runs what the latest job has delivered; the job asks for it by a queued call.
    Q_INVOKABLE void collect();

    std::shared_ptr<JobContext::Shared> shared;
    std::shared_ptr<std::atomic_bool> stop;
    QThreadPool* pool;
    quint64 ticket = 0;
    bool running = false;
};

} // namespace lumarek
