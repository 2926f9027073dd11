#pragma once

// Runs a program as a child process and measures it the way the benchmark reports it:
// wall time, CPU and system time, and the child's own peak resident memory.

#include <filesystem>
#include <string>
#include <vector>

namespace lumarek::bench {

struct ChildRun {
    int exit_code = -1;        // -1 when the child was killed by a signal
    double seconds = 0;        // wall time
    double cpu_seconds = 0;    // user plus system time of the child
    long peak_kib = 0;         // ru_maxrss of the child
    double system_seconds = 0; // the part of cpu_seconds spent in the kernel
};

// Runs argv[0] (searched on PATH when it has no slash) with stdout and stderr going to log.
// Throws std::runtime_error when the program cannot be started.
ChildRun run_child(const std::vector<std::string>& argv, const std::filesystem::path& log);

// argv joined with blanks, for messages.
std::string command_line(const std::vector<std::string>& argv);

// The last lines of a log file, for messages about a failed child.
std::string log_tail(const std::filesystem::path& log, int lines = 15);

} // namespace lumarek::bench
