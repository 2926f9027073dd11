#pragma once

#include <atomic>
#include <thread>

namespace lumarek::mupdf {

// A lock for sections of a few instructions, taken millions of times a run: MuPDF locks
// around every allocation. Waiting briefly for the holder is far cheaper than putting the
// thread to sleep and waking it through the kernel, which a plain mutex does whenever two
// threads meet; one that waits longer sleeps all the same.
class BriefLock {
  public:
    void lock() {
        for (int tries = 0; tries < spin_tries; ++tries) {
            int free = 0;
            if (state.compare_exchange_weak(free, held, std::memory_order_acquire,
                                            std::memory_order_relaxed))
                return;
            if (tries >= spin_tries / 2)
                std::this_thread::yield();
        }
        while (state.exchange(held_with_sleepers, std::memory_order_acquire) != 0)
            state.wait(held_with_sleepers, std::memory_order_relaxed);
    }

    void unlock() {
        if (state.exchange(0, std::memory_order_release) == held_with_sleepers)
            state.notify_one();
    }

  private:
    static constexpr int held = 1;
    static constexpr int held_with_sleepers = 2;
    static constexpr int spin_tries = 100;
    std::atomic<int> state{0};
};

} // namespace lumarek::mupdf
