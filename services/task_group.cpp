/*
 * Wraps each task so that it is counted under the mutex when it begins and ends; the destructor
 * sets the stop flag, empties the queue and waits for the count to reach zero.
 */
#include "services/task_group.h"

#include "services/pool_task.h"

#include <utility>

namespace lumarek {

TaskGroup::TaskGroup(int threads) {
    pool.setMaxThreadCount(threads);
}

TaskGroup::~TaskGroup() {
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    pool.clear();
    {
        std::unique_lock lock(mutex);
        ended.wait(lock, [this] { return running == 0; });
    }
    pool.waitForDone();
    // A task that found the group stopping has let go of the mutex by now.
    const std::lock_guard lock(mutex);
}

void TaskGroup::start(std::function<void(const std::atomic_bool& stop)> task) {
    start_in_pool(pool, [this, task = std::move(task)] {
        {
            const std::lock_guard lock(mutex);
            // Read under the mutex the destructor sets it under, so a task is either counted
            // before the wait or never runs.
            if (stopping)
                return;
            ++running;
        }
        task(stopping);
        const std::lock_guard lock(mutex);
        --running;
        ended.notify_all();
    });
}

} // namespace lumarek
