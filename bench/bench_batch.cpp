// lumarek-bench-batch [--files N] [--pages P] [--long-pages LIST] [--reps R] [--batch PATH]
//                     [--workdir DIR] [--check-overlap off|on|both] [--no-floor]
//                     [--text DIR] [--text-pages P] [--no-text] [--no-generated]
//                     [--no-set] [--no-long] [--floor-only] [--keep] [--help]
//
// Times numbering runs (merging and running page numbers on) against the floors MuPDF
// sets for the same job, in two scenarios, each side several times, interleaved:
//  - a folder of attachments (default 40 files, 2000 pages);
//  - one long file, a case record joined with `qpdf --empty --pages` from generated
//    volumes, at each page count of LIST (default 50,500,4000), so that the cost per page
//    shows whether it stays flat as files grow.
// The generated sets are mostly scans, whose big images cost little CPU per page to
// copy; the same two scenarios are also cut with qpdf from real text PDFs with links,
// outlines and many fonts (default: Debian's R manuals from r-doc-pdf), so that a change
// that flatters one kind of set cannot hide its cost on the other.
// The floors:
//  - one process: `mutool run` of a script that opens each file, saves it with
//    garbage=4,compress, grafts its pages into the merged document with one graft map
//    and, at the end, saves that with garbage=4,compress;
//  - the same with garbage=compact,compress: no search for duplicate objects at all;
//  - for the folder also `mutool clean -gggg -z` of every file plus `mutool merge`.
// Prints median wall and CPU time, peak memory and their ratios, and the load average
// of the machine before and after, since other work on it stretches the wall times.
// The runs check for labels over content (the default of the window) or not, or both
// ways (the default here), which also gives their ratio and the pages the check flags.
// --no-floor leaves the floors out, for the check's ratio alone.
//
// A child's ru_maxrss starts from the RSS of the process that spawned it, so this driver
// stays small: the sample files are written by lumarek-make-sample-set in a process of
// its own, and the figure for an empty child is printed as the baseline of every memory
// figure.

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
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;
using namespace lumarek::bench;

namespace {

constexpr double kTimeGoal = 1.3;
constexpr double kCheckGoal = 1.6;
constexpr double kCompactionGoal = 1.0;
constexpr double kMemoryGoal = 1.5;
const char* const kMergedName = "Alle_Anhänge_nummeriert.pdf";

// The one-process floor; scriptArgs: GARBAGE OUTDIR MERGED FILE... GARBAGE is MuPDF's
// garbage option: "4" merges duplicate objects as our run does, "compact" only drops
// unused objects and renumbers, which is strictly less work than ours.
const char* const kFloorScript = R"(var garbage = "garbage=" + scriptArgs[0] + ",compress";
var out = scriptArgs[1];
var merged = new PDFDocument();
for (var i = 3; i < scriptArgs.length; ++i) {
    var path = scriptArgs[i];
    var doc = new PDFDocument(path);
    doc.save(out + "/" + path.substring(path.lastIndexOf("/") + 1), garbage);
    var map = merged.newGraftMap();
    var pages = doc.countPages();
    for (var p = 0; p < pages; ++p)
        map.graftPage(-1, doc, p);
}
merged.save(scriptArgs[2], garbage);
)";

const char* const kUsage =
    "lumarek-bench-batch [--files N] [--pages P] [--long-pages LIST] [--reps R] [--batch PATH]\n"
    "                    [--workdir DIR] [--check-overlap off|on|both] [--no-floor]\n"
    "                    [--no-set] [--no-long] [--floor-only] [--keep]\n"
    "\n"
    "Times merging numbering runs with running page numbers against MuPDF's floors:\n"
    "  --files N, --pages P  the folder of attachments (default 40 files, 2000 pages)\n"
    "  --long-pages LIST     page counts of the long file (default 50,500,4000)\n"
    "  --reps R              repetitions of each side (default 5)\n"
    "  --batch PATH          the lumarek-batch to measure\n"
    "  --workdir DIR         where the sample files go (kept)\n"
    "  --check-overlap MODE  runs without the check for labels over content (off), with\n"
    "                        it (on) or both (default), with their ratio\n"
    "  --no-floor            leaves out the floors\n"
    "  --text DIR            real text PDFs to cut the text sets from (default\n"
    "                        /usr/share/R/doc/manual, Debian's r-doc-pdf)\n"
    "  --text-pages P        pages of the long text file (default 4000)\n"
    "  --no-text             leaves out the text sets\n"
    "  --no-generated        leaves out the generated sets\n"
    "  --no-set, --no-long   leaves out the folder or the long file\n"
    "  --floor-only          measures the floors alone\n"
    "  --keep                keeps the temporary folder\n";
const char* const kCheckOff = "lumarek-batch, check off";
const char* const kCheckOn = "lumarek-batch, check on";
const char* const kFloorName = "floor: one process (mutool run)";
const char* const kCompactionFloorName = "floor: compaction only (mutool run)";

struct Side {
    std::string name;
    std::vector<double> seconds;
    std::vector<double> cpu_seconds;
    long peak_kib = 0;
    std::uintmax_t output_bytes = 0; // copies and merged file, of the last repetition
};

std::uintmax_t folder_bytes(const fs::path& dir) {
    std::uintmax_t bytes = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            bytes += entry.file_size();
        }
    }
    return bytes;
}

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

std::string load_average() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// One set of source files and the runs over it.
class Scenario {
  public:
    // with_clean_floor: also measure `mutool clean` of every file plus `mutool merge`.
    // judged: the goals apply (the folder and the longest file; a short file's figures
    // are dominated by the start of the process).
    Scenario(std::string title, fs::path dir, const fs::path& work, bool with_clean_floor,
             bool judged)
        : title_(std::move(title)), dir_(std::move(dir)), src_(dir_ / "Anlagen"),
          logs_(work / "logs"), with_clean_floor_(with_clean_floor), judged_(judged) {}

    const std::string& title() const { return title_; }
    bool with_clean_floor() const { return with_clean_floor_; }
    bool judged() const { return judged_; }
    int pages() const { return pages_; }
    const std::vector<Side>& sides() const { return sides_; }

    // Reads the file list and page count once the source folder is written.
    void scan() {
        files_ = pdf_names(src_);
        pages_ = 0;
        for (const std::string& name : files_) {
            pages_ += page_count(src_ / name, logs_ / "count.log");
        }
    }

    int flagged_pages() const { return flagged_pages_; }
    int flagged_files() const { return flagged_files_; }

    void batch(const fs::path& tool, const fs::path& settings, const std::string& side_name) {
        const fs::path out = src_ / "PDF_Ausgabe";
        fs::remove_all(out);
        settle();
        Side& side = record(
            side_name, checked_run({tool.string(), src_.string(), "--settings", settings.string()},
                                   logs_ / "batch.log"));
        count_flagged(logs_ / "batch.log");
        for (const std::string& name : files_) {
            if (!fs::exists(out / name)) {
                throw std::runtime_error("lumarek-batch wrote no copy of " + name);
            }
        }
        expect_pages(out / kMergedName);
        side.output_bytes = folder_bytes(out);
        fs::remove_all(out);
    }

    void one_process_floor(const fs::path& script, const std::string& garbage,
                           const std::string& side_name) {
        const fs::path out = fresh("floor");
        std::vector<std::string> argv = {"mutool", "run",        script.string(),
                                         garbage,  out.string(), (out / "merged.pdf").string()};
        for (const std::string& name : files_) {
            argv.push_back((src_ / name).string());
        }
        settle();
        Side& side = record(side_name, checked_run(argv, logs_ / "floor.log"));
        expect_pages(out / "merged.pdf");
        side.output_bytes = folder_bytes(out);
        fs::remove_all(out);
    }

    void clean_and_merge_floor() {
        const fs::path out = fresh("clean");
        settle();
        ChildRun total;
        std::vector<std::string> merge = {"mutool", "merge", "-o", (out / "merged.pdf").string()};
        for (const std::string& name : files_) {
            add(total, checked_run({"mutool", "clean", "-gggg", "-z", (src_ / name).string(),
                                    (out / name).string()},
                                   logs_ / "clean.log"));
            merge.push_back((out / name).string());
        }
        add(total, checked_run(merge, logs_ / "merge.log"));
        Side& side = record("floor: mutool clean + merge", total);
        expect_pages(out / "merged.pdf");
        side.output_bytes = folder_bytes(out);
        fs::remove_all(out);
    }

  private:
    // Flush what earlier steps wrote, so that no step pays for another one's writeback.
    static void settle() { sync(); }

    // The pages the run's hints name as covered: "NAME: Die Beschriftung überdeckt Inhalt
    // auf Seite 3, 5–7." A run without the check names none and changes nothing.
    void count_flagged(const fs::path& log) {
        const std::string marker = "Die Beschriftung überdeckt Inhalt auf Seite ";
        int pages = 0;
        int files = 0;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) {
            const std::size_t at = line.find(marker);
            if (at == std::string::npos) {
                continue;
            }
            ++files;
            std::stringstream ranges(line.substr(at + marker.size()));
            for (std::string range; std::getline(ranges, range, ',');) {
                const std::size_t dash = range.find("–");
                const int first = std::atoi(range.c_str());
                pages +=
                    dash == std::string::npos
                        ? 1
                        : std::atoi(range.c_str() + dash + std::string("–").size()) - first + 1;
                if (range.find('.') != std::string::npos) {
                    break; // the end of the list
                }
            }
        }
        if (files > 0 || flagged_files_ < 0) {
            flagged_pages_ = pages;
            flagged_files_ = files;
        }
    }

    // Times add up; the peak is the largest single process.
    static void add(ChildRun& total, const ChildRun& run) {
        total.seconds += run.seconds;
        total.cpu_seconds += run.cpu_seconds;
        total.peak_kib = std::max(total.peak_kib, run.peak_kib);
    }

    fs::path fresh(const std::string& name) const {
        const fs::path out = dir_ / name;
        fs::remove_all(out);
        fs::create_directories(out);
        return out;
    }

    Side& record(const std::string& side, const ChildRun& run) {
        auto it = std::find_if(sides_.begin(), sides_.end(),
                               [&](const Side& s) { return s.name == side; });
        if (it == sides_.end()) {
            sides_.push_back({side, {}, {}, 0});
            it = sides_.end() - 1;
        }
        it->seconds.push_back(run.seconds);
        it->cpu_seconds.push_back(run.cpu_seconds);
        it->peak_kib = std::max(it->peak_kib, run.peak_kib);
        return *it;
    }

    void expect_pages(const fs::path& merged) {
        const int pages = page_count(merged, logs_ / "count.log");
        if (pages != pages_) {
            throw std::runtime_error(merged.string() + " has " + std::to_string(pages) +
                                     " pages, expected " + std::to_string(pages_));
        }
    }

    std::string title_;
    fs::path dir_;
    fs::path src_;
    fs::path logs_;
    bool with_clean_floor_;
    bool judged_;
    std::vector<std::string> files_;
    int pages_ = 0;
    std::vector<Side> sides_;
    int flagged_pages_ = 0;
    int flagged_files_ = -1; // no run with the check yet
};

const Side* side_named(const Scenario& scenario, const std::string& prefix) {
    for (const Side& side : scenario.sides()) {
        if (side.name.rfind(prefix, 0) == 0) {
            return &side;
        }
    }
    return nullptr;
}

void print_report(const Scenario& scenario) {
    const double pages = scenario.pages();
    std::printf("\n%s; %d pages\n", scenario.title().c_str(), scenario.pages());
    std::printf("  %-34s %9s %9s %10s %10s %10s %14s\n", "median of the repetitions", "wall", "cpu",
                "peak RSS", "wall/page", "cpu/page", "output bytes");
    for (const Side& side : scenario.sides()) {
        const double wall = median(side.seconds);
        const double cpu = median(side.cpu_seconds);
        std::printf("  %-34s %7.2f s %7.2f s %10s %7.2f ms %7.2f ms %14ju\n", side.name.c_str(),
                    wall, cpu, mib(side.peak_kib).c_str(), wall / pages * 1000, cpu / pages * 1000,
                    side.output_bytes);
    }
    const Side* off = side_named(scenario, kCheckOff);
    const Side* on = side_named(scenario, kCheckOn);
    if (off != nullptr && on != nullptr) {
        const double wall = median(on->seconds) / median(off->seconds);
        std::printf("  %-34s %7.2f x %7.2f x %8.2f x\n", "check on / check off", wall,
                    median(on->cpu_seconds) / median(off->cpu_seconds),
                    static_cast<double>(on->peak_kib) / off->peak_kib);
        std::printf("  goal: wall with the check within %.1f x of the run without (%s)\n",
                    kCheckGoal, wall <= kCheckGoal ? "met" : "MISSED");
    }
    if (on != nullptr && scenario.flagged_files() >= 0) {
        std::printf("  pages the check flags: %d in %d files\n", scenario.flagged_pages(),
                    scenario.flagged_files());
    }
    const Side* batch = off != nullptr ? off : on;
    const Side* floor = side_named(scenario, kFloorName);
    const Side* compaction = side_named(scenario, kCompactionFloorName);
    if (batch == nullptr || floor == nullptr || compaction == nullptr) {
        return;
    }
    const auto ratios = [&](const char* label, const Side& against) {
        const double wall = median(batch->seconds) / median(against.seconds);
        const double cpu = median(batch->cpu_seconds) / median(against.cpu_seconds);
        const double memory = static_cast<double>(batch->peak_kib) / against.peak_kib;
        std::printf("  %-34s %7.2f x %7.2f x %8.2f x\n", label, wall, cpu, memory);
        return std::pair(wall, memory);
    };
    const std::string label = batch == off ? "batch, check off" : "batch, check on";
    const auto [wall_ratio, memory_ratio] =
        ratios((label + " / one-process floor").c_str(), *floor);
    const double compaction_ratio =
        ratios((label + " / compaction floor").c_str(), *compaction).first;
    if (!scenario.judged()) {
        return;
    }
    std::printf("  goal: wall within %.1f x of the floor (%s) and %.1f x of the compaction "
                "floor (%s), peak memory within %.1f x (%s)\n",
                kTimeGoal, wall_ratio <= kTimeGoal ? "met" : "MISSED", kCompactionGoal,
                compaction_ratio <= kCompactionGoal ? "met" : "MISSED", kMemoryGoal,
                memory_ratio <= kMemoryGoal ? "met" : "MISSED");
}

std::vector<int> page_counts(const std::string& list) {
    std::vector<int> counts;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) {
        std::size_t used = 0;
        int value = 0;
        try {
            value = std::stoi(item, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used == 0 || used != item.size() || value < 1) {
            throw std::invalid_argument("--long-pages needs page counts such as 50,500,4000");
        }
        counts.push_back(value);
    }
    return counts;
}

// The generator's summary line: "N files, P pages (S scanned), M MiB in DIR".
std::string generated_summary(const fs::path& log) {
    std::ifstream in(log);
    std::string line;
    std::getline(in, line);
    const std::size_t in_dir = line.rfind(" in ");
    return in_dir == std::string::npos ? line : line.substr(0, in_dir);
}

// The text PDFs of `dir` in name order, with their page counts; a file whose pages
// another one holds in full ("fullrefman.pdf" beside "refman.pdf") is left out.
std::vector<std::pair<fs::path, int>> text_sources(const fs::path& dir, const fs::path& logs) {
    if (!fs::is_directory(dir)) {
        throw std::runtime_error(dir.string() +
                                 " holds no text PDFs (Debian: apt-get install r-doc-pdf), or "
                                 "pass --text DIR or --no-text");
    }
    std::vector<std::pair<fs::path, int>> sources;
    for (const std::string& name : pdf_names(dir)) {
        if (name.rfind("full", 0) == 0 && fs::exists(dir / name.substr(4))) {
            continue;
        }
        sources.emplace_back(dir / name, page_count(dir / name, logs / "count.log"));
    }
    if (sources.empty()) {
        throw std::runtime_error(dir.string() + " holds no PDF files");
    }
    return sources;
}

// Cuts the sources, one after the other and round again, into `files` files of `pages`
// pages each ("pages" total), named after the source and the range they hold.
void cut_text_set(const std::vector<std::pair<fs::path, int>>& sources, int files, int pages,
                  const fs::path& out, const fs::path& logs) {
    fs::create_directories(out);
    std::size_t source = 0;
    int next_page = 1;
    for (int file = 0; file < files; ++file) {
        const int wanted = pages / files + (file < pages % files ? 1 : 0);
        std::vector<std::string> cut = {"qpdf", "--empty", "--pages"};
        std::string name = std::to_string(file + 1) + "_";
        for (int taken = 0; taken < wanted;) {
            const auto& [path, count] = sources[source];
            const int last = std::min(count, next_page + (wanted - taken) - 1);
            cut.insert(cut.end(),
                       {path.string(), std::to_string(next_page) + "-" + std::to_string(last)});
            if (taken == 0) {
                name += path.stem().string() + "_S" + std::to_string(next_page);
            }
            taken += last - next_page + 1;
            next_page = last + 1;
            if (next_page > count) {
                source = (source + 1) % sources.size();
                next_page = 1;
            }
        }
        cut.insert(cut.end(), {"--", (out / (name + ".pdf")).string()});
        checked_run(cut, logs / "cut.log");
    }
}

} // namespace

int main(int argc, char** argv) {
    fs::path work;
    try {
        const CliArgs args(argc, argv,
                           {"--files", "--pages", "--long-pages", "--reps", "--batch", "--workdir",
                            "--check-overlap", "--text", "--text-pages"},
                           {"--no-set", "--no-long", "--floor-only", "--no-floor", "--no-text",
                            "--no-generated", "--keep", "--help"});
        if (args.flag("--help")) {
            std::cout << kUsage;
            return 0;
        }
        const std::string check = args.text("--check-overlap", "both");
        if (check != "off" && check != "on" && check != "both") {
            throw std::invalid_argument("--check-overlap takes off, on or both");
        }
        if (args.flag("--floor-only") && args.flag("--no-floor")) {
            throw std::invalid_argument("--floor-only and --no-floor leave nothing to measure");
        }
        if (!args.positional().empty()) {
            throw std::invalid_argument("unexpected argument " + args.positional().front());
        }
        for (const char* program : {"mutool", "qpdf"}) {
            if (!on_path(program)) {
                throw std::runtime_error(std::string(program) +
                                         " not found on PATH (Debian: apt-get install "
                                         "mupdf-tools qpdf)");
            }
        }
        const std::vector<int> long_pages = page_counts(args.text("--long-pages", "50,500,4000"));
        const int reps = args.number("--reps", 5);
        const fs::path self_dir = fs::canonical("/proc/self/exe").parent_path();
        const fs::path generator = find_sibling("lumarek-make-sample-set", self_dir);
        std::optional<fs::path> tool;
        if (!args.flag("--floor-only")) {
            tool = find_batch_tool(args, self_dir);
            std::cout << "Tool under test: " << tool->string() << std::endl;
        }

        work = args.text("--workdir");
        if (work.empty()) {
            std::string pattern = (fs::temp_directory_path() / "lumarek-bench-XXXXXX").string();
            if (mkdtemp(pattern.data()) == nullptr) {
                throw std::runtime_error("cannot create a temporary folder");
            }
            work = pattern;
        }
        const fs::path logs = work / "logs";
        fs::create_directories(logs);
        const fs::path script = work / "floor.js";
        std::ofstream(script) << kFloorScript;
        // The window's other defaults otherwise: bottom right, 10 pt, margins of 8.5 mm.
        std::vector<std::pair<std::string, fs::path>> runs;
        for (const bool on : {false, true}) {
            if (check == "both" || check == (on ? "on" : "off")) {
                const fs::path settings = work / (on ? "settings-check.json" : "settings.json");
                std::ofstream(settings) << "{\"merge\": true, \"page_numbering\": true, "
                                           "\"check_overlap\": "
                                        << (on ? "true" : "false") << "}\n";
                runs.emplace_back(on ? kCheckOn : kCheckOff, settings);
            }
        }

        std::vector<Scenario> scenarios;
        const bool generated = !args.flag("--no-generated");
        if (generated && !args.flag("--no-set")) {
            const fs::path dir = work / "set";
            checked_run({generator.string(), (dir / "Anlagen").string(), "--files",
                         std::to_string(args.number("--files", 40)), "--pages",
                         std::to_string(args.number("--pages", 2000))},
                        logs / "generate.log");
            scenarios.emplace_back("folder of attachments: " +
                                       generated_summary(logs / "generate.log"),
                                   dir, work, true, true);
        }
        if (generated && !args.flag("--no-long")) {
            for (const int pages : long_pages) {
                const fs::path dir = work / ("long-" + std::to_string(pages));
                const fs::path volumes = dir / "volumes";
                checked_run({generator.string(), volumes.string(), "--volumes", "--pages",
                             std::to_string(pages)},
                            logs / "generate.log");
                const std::string summary = generated_summary(logs / "generate.log");
                std::vector<std::string> join = {"qpdf", "--empty", "--pages"};
                for (const std::string& name : pdf_names(volumes)) {
                    join.push_back((volumes / name).string());
                }
                fs::create_directories(dir / "Anlagen");
                join.insert(join.end(), {"--", (dir / "Anlagen" / "Akte.pdf").string()});
                checked_run(join, logs / "join.log");
                fs::remove_all(volumes);
                scenarios.emplace_back(
                    "one long file joined by qpdf from " + summary, dir, work, false,
                    pages == *std::max_element(long_pages.begin(), long_pages.end()));
            }
        }
        const fs::path text_dir = args.text("--text", "/usr/share/R/doc/manual");
        const bool text =
            !args.flag("--no-text") && (!args.text("--text").empty() || fs::is_directory(text_dir));
        if (!args.flag("--no-text") && !text) {
            std::cout << "No text sets: " << text_dir.string()
                      << " is missing (Debian: apt-get install r-doc-pdf)." << std::endl;
        }
        if (text) {
            const auto sources = text_sources(text_dir, logs);
            if (!args.flag("--no-set")) {
                const int files = args.number("--files", 40);
                const int pages = args.number("--pages", 2000);
                const fs::path dir = work / "text-set";
                cut_text_set(sources, files, pages, dir / "Anlagen", logs);
                scenarios.emplace_back("folder of text PDFs cut by qpdf from " + text_dir.string() +
                                           ": " + std::to_string(files) + " files",
                                       dir, work, true, true);
            }
            if (!args.flag("--no-long")) {
                const int pages = args.number("--text-pages", 4000);
                const fs::path dir = work / "text-long";
                cut_text_set(sources, 1, pages, dir / "Anlagen", logs);
                scenarios.emplace_back("one long text file joined by qpdf from " +
                                           text_dir.string(),
                                       dir, work, false, true);
            }
        }
        for (Scenario& scenario : scenarios) {
            scenario.scan();
        }
        const long baseline_kib = run_child({"true"}, logs / "baseline.log").peak_kib;
        std::cout << "load average before: " << load_average() << std::endl;

        for (Scenario& scenario : scenarios) {
            std::cout << scenario.title() << std::endl;
            for (int rep = 1; rep <= reps; ++rep) {
                // Alternate which side goes first, so neither always finds the cache warmer.
                const auto batches = [&] {
                    for (std::size_t i = 0; i < runs.size(); ++i) {
                        const auto& [name, settings] = runs[rep % 2 == 0 ? runs.size() - 1 - i : i];
                        scenario.batch(*tool, settings, name);
                    }
                };
                if (tool && rep % 2 == 0) {
                    batches();
                }
                if (!args.flag("--no-floor")) {
                    scenario.one_process_floor(script, "4", kFloorName);
                    scenario.one_process_floor(script, "compact", kCompactionFloorName);
                    if (scenario.with_clean_floor()) {
                        scenario.clean_and_merge_floor();
                    }
                }
                if (tool && rep % 2 != 0) {
                    batches();
                }
                std::printf("  repetition %d/%d:", rep, reps);
                for (const Side& side : scenario.sides()) {
                    std::printf("  %s %.2f s", side.name.c_str(), side.seconds.back());
                }
                std::printf("\n");
                std::fflush(stdout);
            }
        }

        for (const Scenario& scenario : scenarios) {
            print_report(scenario);
        }
        std::printf("\nload average after: %s\n", load_average().c_str());
        std::printf("peak RSS of an empty child, included in every figure: %s\n",
                    mib(baseline_kib).c_str());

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
