/*
 * Starts a program, waits for it and turns its exit status and the kernel's accounting into one
 * ChildRun. run_child() blocks until the child has ended, with no time limit, and truncates the
 * log at each start. log_tail() then reads that log back, so call it before the next run that uses
 * the same path.
 */
#include "bench/child_process.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace lumarek::bench {

ChildRun run_child(const std::vector<std::string>& argv, const std::filesystem::path& log) {
    std::vector<char*> args;
    // The pointers borrow the strings in argv, which must stay unchanged until the spawn.
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The order matters: stdout is opened on the log first, then stderr becomes a copy of it.
    // Reversed, stderr would keep the parent's stdout.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + argv.front());
    }

    int status = 0;
    rusage usage{};
    // wait4() gives the usage of this one child; getrusage(RUSAGE_CHILDREN) would mix in children
    // waited for earlier.
    if (wait4(pid, &status, 0, &usage) != pid) {
        throw std::runtime_error("lost track of " + argv.front());
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    // Linux reports ru_maxrss in KiB.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, elapsed.count(),
            seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_maxrss,
            seconds(usage.ru_stime)};
}

std::string command_line(const std::vector<std::string>& argv) {
    std::string out;
    for (const std::string& arg : argv) {
        out += (out.empty() ? "" : " ") + arg;
    }
    return out;
}

std::string log_tail(const std::filesystem::path& log, int lines) {
    std::ifstream in(log);
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);) {
        all.push_back(line);
    }
    std::string out;
    // With 20 lines in the log and lines = 15, first is 5. A shorter log is returned whole, and
    // one that cannot be opened gives an empty string.
    const std::size_t first = all.size() > static_cast<std::size_t>(lines) ? all.size() - lines : 0;
    for (std::size_t i = first; i < all.size(); ++i) {
        out += "  " + all[i] + "\n";
    }
    return out;
}

} // namespace lumarek::bench
