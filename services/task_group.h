#pragma once

#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace lumarek {

// Runs independent tasks off the caller's thread, a few at a time; any thread may start
// one. Each task gets a stop flag. The end of the group sets it, drops the tasks still
// waiting and waits for those under way, so that no task outlives what it was given.
class TaskGroup {
  public:
    explicit TaskGroup(int threads);
    ~TaskGroup();
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    // `task` must not throw.
    void start(std::function<void(const std::atomic_bool& stop)> task);

  private:
    // The pool's own waiting uses Qt's locks, which the thread sanitizer does not see;
    // the tasks under way are also counted under this mutex, so that it sees them end
    // before what they used goes.
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
    std::atomic_bool stopping = false;
    QThreadPool pool;
};

} // namespace lumarek
