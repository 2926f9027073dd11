/*
 * Holds the process-wide reporter in an atomic pointer, not owned, so threads can read it during
 * an install.
 */
#include "engine/exception_reporter.h"

#include <atomic>

namespace lumarek {

namespace {
std::atomic<ExceptionReporter*> installed{nullptr};
}

ExceptionReporter* exception_reporter() {
    return installed.load();
}

void install_exception_reporter(ExceptionReporter* reporter) {
    installed.store(reporter);
}

} // namespace lumarek
