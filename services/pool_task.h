#pragma once

#include <functional>

class QThreadPool;

namespace lumarek {

// Starts `work` on the pool. Qt hands a task to its thread under a lock of its own, which
// the thread sanitizer does not see; this shows it the hand-over, so that what `work`
// captured is not taken for a race.
void start_in_pool(QThreadPool& pool, std::function<void()> work);

} // namespace lumarek
