// lumarek-bench-batch [--files N] [--pages P] [--reps R] [--batch PATH] [--workdir DIR]
//                     [--floor-only] [--keep]
//
// Compares a numbering run with merging on against the floor that MuPDF's own tool sets:
// `mutool clean -gggg -z` of every file plus `mutool merge` of the cleaned files. Both run
// over the same generated sample set, interleaved, several times; prints median wall times,
// peak memory and their ratios.
//
// A child's ru_maxrss starts from the RSS of the process that spawned it, so this driver
// stays small: the sample set is written by lumarek-make-sample-set in a process of its own,
// and the figure for an empty child is printed as the baseline of every memory figure.

#include "bench/child_process.h"
#include "bench/cli_args.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace lumarek::bench;

namespace {

constexpr double kTimeGoal = 1.2;
constexpr double kMemoryGoal = 1.5;
const char* const kMergedName = "Alle_Anhänge_nummeriert.pdf";

struct Measurement {
    std::vector<double> seconds;
    std::vector<double> cpu_seconds;
    long peak_kib = 0;       // of the batch run, or of the merge step of the floor
    long clean_peak_kib = 0; // floor only: the largest `mutool clean`
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

std::string mib(long kib) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f MiB", kib / 1024.0);
    return buf;
}

std::optional<fs::path> on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "";
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(start, end - start)) / program;
        if (end > start && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

// Digit runs compare by value, everything else without regard to letter case, so that
// "Anlage 2.pdf" comes before "Anlage 10.pdf" as in the numbering run.
bool natural_less(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            const std::size_t a_end = std::find_if_not(a.begin() + i, a.end(), digit) - a.begin();
            const std::size_t b_end = std::find_if_not(b.begin() + j, b.end(), digit) - b.begin();
            std::string x = a.substr(i, a_end - i);
            std::string y = b.substr(j, b_end - j);
            x.erase(0, std::min(x.find_first_not_of('0'), x.size()));
            y.erase(0, std::min(y.find_first_not_of('0'), y.size()));
            if (x != y) {
                return x.size() != y.size() ? x.size() < y.size() : x < y;
            }
            i = a_end;
            j = b_end;
            continue;
        }
        const int x = std::tolower(static_cast<unsigned char>(a[i++]));
        const int y = std::tolower(static_cast<unsigned char>(b[j++]));
        if (x != y) {
            return x < y;
        }
    }
    return a.size() - i < b.size() - j;
}

std::vector<std::string> pdf_names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (entry.is_regular_file() && ext == ".pdf") {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end(), natural_less);
    return names;
}

fs::path find_sibling(const std::string& program, const fs::path& self_dir) {
    if (access((self_dir / program).c_str(), X_OK) == 0) {
        return self_dir / program;
    }
    if (const auto found = on_path(program)) {
        return *found;
    }
    throw std::runtime_error(program + " not found beside " + self_dir.string() + " or on PATH");
}

// The tool under test: --batch, then $LUMAREK_BATCH, then the build tree beside this
// program, then PATH.
fs::path find_batch_tool(const CliArgs& args, const fs::path& self_dir) {
    std::vector<fs::path> tried;
    std::vector<fs::path> candidates;
    if (!args.text("--batch").empty()) {
        candidates = {args.text("--batch")};
    } else if (const char* env = std::getenv("LUMAREK_BATCH"); env != nullptr && *env != 0) {
        candidates = {env};
    } else {
        candidates = {self_dir / "lumarek-batch", self_dir / "../lumarek-batch",
                      self_dir / "../tools/lumarek-batch"};
        if (const auto found = on_path("lumarek-batch")) {
            candidates.push_back(*found);
        }
    }
    for (const fs::path& candidate : candidates) {
        if (access(candidate.c_str(), X_OK) == 0) {
            return fs::canonical(candidate);
        }
        tried.push_back(candidate);
    }
    std::string message = "lumarek-batch not found; looked at:\n";
    for (const fs::path& path : tried) {
        message += "  " + path.lexically_normal().string() + "\n";
    }
    throw std::runtime_error(message +
                             "Build it (cmake --build BUILD --target lumarek-batch), pass "
                             "--batch PATH, or measure the floor alone with --floor-only.");
}

ChildRun checked_run(const std::vector<std::string>& argv, const fs::path& log) {
    const ChildRun run = run_child(argv, log);
    if (run.exit_code != 0) {
        throw std::runtime_error(command_line(argv) + " failed (exit " +
                                 std::to_string(run.exit_code) + "):\n" + log_tail(log));
    }
    return run;
}

// Page count of a written file, read back with mutool so that both sides are checked alike.
int page_count(const fs::path& pdf, const fs::path& log) {
    checked_run({"mutool", "show", pdf.string(), "trailer/Root/Pages/Count"}, log);
    std::ifstream in(log);
    int count = -1;
    in >> count;
    return count;
}

class Bench {
  public:
    Bench(fs::path work, std::vector<std::string> files, int total_pages)
        : work_(std::move(work)), src_(work_ / "Anlagen"), files_(std::move(files)),
          total_pages_(total_pages) {}

    void floor(Measurement& m) {
        const fs::path scratch = work_ / "floor";
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        settle();
        std::vector<std::string> merge = {"mutool", "merge", "-o",
                                          (scratch / "merged.pdf").string()};
        double seconds = 0;
        double cpu_seconds = 0;
        for (const std::string& name : files_) {
            const ChildRun run = checked_run({"mutool", "clean", "-gggg", "-z",
                                              (src_ / name).string(), (scratch / name).string()},
                                             log("clean"));
            seconds += run.seconds;
            cpu_seconds += run.cpu_seconds;
            m.clean_peak_kib = std::max(m.clean_peak_kib, run.peak_kib);
            merge.push_back((scratch / name).string());
        }
        const ChildRun run = checked_run(merge, log("merge"));
        m.seconds.push_back(seconds + run.seconds);
        m.cpu_seconds.push_back(cpu_seconds + run.cpu_seconds);
        m.peak_kib = std::max(m.peak_kib, run.peak_kib);
        expect_pages(scratch / "merged.pdf");
    }

    void batch(Measurement& m, const fs::path& tool) {
        const fs::path out = src_ / "PDF_Ausgabe";
        fs::remove_all(out);
        const fs::path settings = work_ / "settings.json";
        std::ofstream(settings) << "{\"merge\": true}\n";
        settle();
        const ChildRun run = checked_run(
            {tool.string(), src_.string(), "--settings", settings.string()}, log("batch"));
        m.seconds.push_back(run.seconds);
        m.cpu_seconds.push_back(run.cpu_seconds);
        m.peak_kib = std::max(m.peak_kib, run.peak_kib);
        for (const std::string& name : files_) {
            if (!fs::exists(out / name)) {
                throw std::runtime_error("lumarek-batch wrote no copy of " + name);
            }
        }
        expect_pages(out / kMergedName);
    }

  private:
    // Flush what earlier steps wrote, so that no step pays for another one's writeback.
    static void settle() { sync(); }

    fs::path log(const std::string& step) const { return work_ / "logs" / (step + ".log"); }

    void expect_pages(const fs::path& merged) {
        const int pages = page_count(merged, log("count"));
        if (pages != total_pages_) {
            throw std::runtime_error(merged.string() + " has " + std::to_string(pages) +
                                     " pages, expected " + std::to_string(total_pages_));
        }
    }

    fs::path work_;
    fs::path src_;
    std::vector<std::string> files_;
    int total_pages_ = 0;
};

void print_report(const Measurement& floor, const std::optional<Measurement>& batch,
                  long baseline_kib) {
    const double floor_wall = median(floor.seconds);
    const double floor_cpu = median(floor.cpu_seconds);
    std::printf("\n%-30s %9s %9s   %s\n", "median of the repetitions", "wall", "cpu", "peak RSS");
    std::printf("%-30s %7.2f s %7.2f s   merge %s (largest clean %s)\n",
                "floor: mutool clean + merge", floor_wall, floor_cpu, mib(floor.peak_kib).c_str(),
                mib(floor.clean_peak_kib).c_str());
    if (batch) {
        const double wall_ratio = median(batch->seconds) / floor_wall;
        const double memory_ratio = static_cast<double>(batch->peak_kib) / floor.peak_kib;
        std::printf("%-30s %7.2f s %7.2f s   %s\n", "lumarek-batch, merge on",
                    median(batch->seconds), median(batch->cpu_seconds),
                    mib(batch->peak_kib).c_str());
        std::printf("%-30s %7.2f x %7.2f x   %.2f x\n", "batch / floor", wall_ratio,
                    median(batch->cpu_seconds) / floor_cpu, memory_ratio);
        std::printf("goal: wall within %.1f x (%s), peak memory within %.1f x of the merge (%s)\n",
                    kTimeGoal, wall_ratio <= kTimeGoal ? "met" : "MISSED", kMemoryGoal,
                    memory_ratio <= kMemoryGoal ? "met" : "MISSED");
    }
    std::printf("peak RSS of an empty child, included in every figure: %s\n",
                mib(baseline_kib).c_str());
}

} // namespace

int main(int argc, char** argv) {
    fs::path work;
    try {
        const CliArgs args(argc, argv, {"--files", "--pages", "--reps", "--batch", "--workdir"},
                           {"--floor-only", "--keep"});
        if (!args.positional().empty()) {
            throw std::invalid_argument("unexpected argument " + args.positional().front());
        }
        if (!on_path("mutool")) {
            throw std::runtime_error(
                "mutool not found on PATH (Debian: apt-get install mupdf-tools)");
        }
        const fs::path self_dir = fs::canonical("/proc/self/exe").parent_path();
        std::optional<fs::path> tool;
        if (!args.flag("--floor-only")) {
            tool = find_batch_tool(args, self_dir);
        }

        work = args.text("--workdir");
        if (work.empty()) {
            std::string pattern = (fs::temp_directory_path() / "lumarek-bench-XXXXXX").string();
            if (mkdtemp(pattern.data()) == nullptr) {
                throw std::runtime_error("cannot create a temporary folder");
            }
            work = pattern;
        }

        const fs::path src = work / "Anlagen";
        fs::create_directories(work / "logs");
        std::cout << "Writing the sample set into " << src.string() << " ..." << std::endl;
        checked_run({find_sibling("lumarek-make-sample-set", self_dir).string(), src.string(),
                     "--files", std::to_string(args.number("--files", 40)), "--pages",
                     std::to_string(args.number("--pages", 2000))},
                    work / "logs" / "generate.log");
        std::cout << std::ifstream(work / "logs" / "generate.log").rdbuf();
        const std::vector<std::string> files = pdf_names(src);
        int pages = 0;
        for (const std::string& name : files) {
            pages += page_count(src / name, work / "logs" / "count.log");
        }
        if (tool) {
            std::cout << "Tool under test: " << tool->string() << std::endl;
        }
        const long baseline_kib = run_child({"true"}, work / "logs" / "baseline.log").peak_kib;

        Bench bench(work, files, pages);
        Measurement floor;
        std::optional<Measurement> batch;
        if (tool) {
            batch.emplace();
        }
        const int reps = args.number("--reps", 5);
        for (int rep = 1; rep <= reps; ++rep) {
            // Alternate which side goes first, so neither always finds the cache warmer.
            if (tool && rep % 2 == 0) {
                bench.batch(*batch, *tool);
            }
            bench.floor(floor);
            if (tool && rep % 2 != 0) {
                bench.batch(*batch, *tool);
            }
            std::printf("repetition %d/%d: floor %.2f s", rep, reps, floor.seconds.back());
            if (tool) {
                std::printf(", batch %.2f s", batch->seconds.back());
            }
            std::printf("\n");
            std::fflush(stdout);
        }
        print_report(floor, batch, baseline_kib);

        if (!args.flag("--keep") && args.text("--workdir").empty()) {
            fs::remove_all(work);
        } else {
            std::cout << "Kept " << work.string() << "\n";
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "lumarek-bench-batch: " << e.what() << "\n";
        if (!work.empty()) {
            std::cerr << "Kept " << work.string() << " for inspection\n";
        }
        return 1;
    }
}
