#pragma once

namespace lumarek {

// Tesseract forms OpenMP teams inside every page it reads; their threads wait on futexes
// and cost more CPU than the page itself while our own threads read pages side by side.
// OpenMP takes its thread limit from the environment only once, when its runtime is
// loaded, which is before main. Called first in main: on Linux, where OMP_THREAD_LIMIT is
// not set yet, starts the program again with OMP_THREAD_LIMIT=1 and the same arguments
// (so the second start goes on here); a limit set by the user is kept. Elsewhere, and when
// the new start fails, the program goes on as it is.
void start_with_one_openmp_thread(char** argv);

} // namespace lumarek
