#include "config/openmp_threads.h"

#ifdef __linux__
#include <cstdlib>
#include <unistd.h>
#endif

namespace lumarek {

void start_with_one_openmp_thread([[maybe_unused]] char** argv) {
#ifdef __linux__
    // Set before the new start, the variable also keeps that start from starting again.
    if (std::getenv("OMP_THREAD_LIMIT") || setenv("OMP_THREAD_LIMIT", "1", 1) != 0)
        return;
    // The program's own file, whatever argv[0] says (a name found on PATH, a link).
    execv("/proc/self/exe", argv);
    // Not started again (its file replaced by an update meanwhile, no /proc): the run reads
    // the same text with OpenMP's own thread count, only slower.
#endif
}

} // namespace lumarek
