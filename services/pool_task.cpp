#include "services/pool_task.h"

#include <QRunnable>
#include <QThreadPool>

#include <mutex>
#include <utility>

namespace lumarek {

namespace {

std::mutex hand_over;

class PoolTask : public QRunnable {
  public:
    explicit PoolTask(std::function<void()> work) : work(std::move(work)) {
        // Released once the members are written ...
        const std::lock_guard lock(hand_over);
    }

    void run() override {
        // ... and taken before they are read.
        { const std::lock_guard lock(hand_over); }
        work();
    }

  private:
    const std::function<void()> work;
};

} // namespace

void start_in_pool(QThreadPool& pool, std::function<void()> work) {
    pool.start(new PoolTask(std::move(work)));
}

} // namespace lumarek
