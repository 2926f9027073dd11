// lumarek-bench-recognition [--files N] [--pages P] [--book-page IMAGE] [--book-pages B]
//                           [--batch PATH] [--workdir DIR] [--keep]
//
// Times text recognition on scanned sets against Tesseract's own command-line tool and
// checks what it reads. Every time is printed as wall, user and system time.
//
// The first set is made here: German legal pages set by groff, rendered by pdftoppm and
// wrapped as one full-page image each by img2pdf, in turn as a clean 300 dpi grey scan, a
// 200 dpi grey scan and a 200 dpi black-and-white copy (default 4 files, 20 pages). Such
// sparse, clean pages read quickly. Prints:
//  - the time recognition adds to a run (a run with --ocr and an empty cache less one
//    without) against `tesseract IMAGE OUT -l deu pdf` with OMP_THREAD_LIMIT=1 run page
//    after page on the same images (goal: at most 0.6);
//  - a second run with the cache filled, against the run without recognition (goal: at
//    most 1.2);
//  - the bytes the text layer adds per page, and the run's peak memory;
//  - per kind of page, the share of the page's words and of its "§" found in the text
//    read back with pdftotext, for our copies and for the command line's PDFs.
//
// With --book-page, the second set is B copies (default 12) of a real, densely printed
// scanned page, each marked "Seite N" by ImageMagick (so that the cache takes no copy for
// another), kept black and white at 300 dpi and wrapped by img2pdf into one file; a real
// dense page is Leptonica's scanned book page prog/feyn.tif from Debian's source package
// leptonlib (`apt-get source leptonlib`). Prints the whole run with --ocr and an empty cache
// against the command line page after page as above (goals: at most 0.6 of its wall time and 1.1 of
// its CPU time; two such command lines side by side take about 0.47 of the wall time on 2 cores).
//
// The cache of each run lies in the work folder (XDG_CACHE_HOME), never the user's.

#include "bench/child_process.h"
#include "bench/cli_args.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace lumarek::bench;

namespace {

constexpr double kAddedGoal = 0.6;
constexpr double kSecondRunGoal = 1.2;
constexpr double kBookWallGoal = 0.6;
constexpr double kBookCpuGoal = 1.1;

struct Kind {
    const char* name;
    std::vector<std::string> render; // pdftoppm's options
};

const std::vector<Kind> kinds = {{"300 dpi grau", {"-r", "300", "-gray"}},
                                 {"200 dpi grau", {"-r", "200", "-gray"}},
                                 {"200 dpi schwarzweiß", {"-r", "200", "-mono"}}};

const char* const kSentences[] = {
    "Gemäß § 823 Abs. 1 BGB haftet der Schädiger für den entstandenen Schaden.",
    "Die Forderung beträgt 4.860,00 EUR zuzüglich Zinsen seit dem 12.03.2024.",
    "Der Anspruch folgt aus §§ 280, 286 BGB; die Verjährung richtet sich nach § 195 BGB.",
    "Die Klägerin hat die Rechnung vom 01.02.2023 über 1.250,50 EUR nicht beglichen.",
    "Über die Höhe der Kosten streiten die Parteien nicht; strittig ist die Fälligkeit.",
    "Nach § 91 Abs. 1 ZPO trägt die unterliegende Partei die Kosten des Rechtsstreits.",
    "Mit Schreiben vom 15.07.2024 wurde die Beklagte zur Zahlung aufgefordert.",
    "Die Frist des § 517 ZPO ist gewahrt; die Berufung ist zulässig und begründet.",
};

void fail(const std::string& what) {
    throw std::runtime_error(what);
}

ChildRun must_run(const std::vector<std::string>& argv, const fs::path& log) {
    const ChildRun run = run_child(argv, log);
    if (run.exit_code != 0)
        fail(command_line(argv) + " failed:\n" + log_tail(log));
    return run;
}

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::size_t count_of(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The text pdftotext reads from one page of `pdf`.
std::string page_text(const fs::path& pdf, int page, const fs::path& work) {
    const fs::path out = work / "page.txt";
    const std::string number = std::to_string(page);
    must_run({"pdftotext", "-f", number, "-l", number, pdf.string(), out.string()},
             work / "pdftotext.log");
    return read_all(out);
}

struct Found {
    std::size_t words = 0, words_found = 0, signs = 0, signs_found = 0;
    void add(const std::string& printed, const std::string& read) {
        std::map<std::string, int> left;
        for (const std::string& word : words_of(read))
            ++left[word];
        for (const std::string& word : words_of(printed)) {
            ++words;
            if (left[word]-- > 0)
                ++words_found;
        }
        signs += count_of(printed, "§");
        signs_found += std::min(count_of(printed, "§"), count_of(read, "§"));
    }
    std::string figures() const {
        char line[120];
        std::snprintf(line, sizeof line, "words %5.1f %%  § %5.1f %% (%zu/%zu)",
                      100.0 * double(words_found) / double(std::max<std::size_t>(words, 1)),
                      100.0 * double(signs_found) / double(std::max<std::size_t>(signs, 1)),
                      signs_found, signs);
        return line;
    }
};

std::uintmax_t folder_bytes(const fs::path& folder) {
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".pdf")
            bytes += entry.file_size();
    return bytes;
}

// Times add up over the pages that the command line reads one process at a time.
struct Times {
    double wall = 0, cpu = 0, system = 0;
    void add(const ChildRun& run) {
        wall += run.seconds;
        cpu += run.cpu_seconds;
        system += run.system_seconds;
    }
};

void print_times(const std::string& label, const Times& times) {
    std::printf("%-34s %7.2f s wall %7.2f s user %6.2f s system\n", label.c_str(), times.wall,
                times.cpu - times.system, times.system);
}

// Tesseract's command line on each image in turn, its OpenMP kept to one thread. The
// limit is set for these children alone: our own runs must set it themselves.
Times tesseract_page_after_page(const std::vector<fs::path>& images, const fs::path& out,
                                const fs::path& work) {
    Times times;
    for (std::size_t i = 0; i < images.size(); ++i)
        times.add(must_run({"env", "OMP_THREAD_LIMIT=1", "tesseract", images[i].string(),
                            (out / ("p" + std::to_string(i))).string(), "-l", "deu", "pdf"},
                           work / "tesseract.log"));
    return times;
}

// The real dense set of --book-page: made, numbered with recognition, read by the
// command line.
void time_book_pages(const fs::path& page, int count, const std::string& batch,
                     const fs::path& work) {
    const fs::path folder = work / "book", images = work / "book-images", cli = work / "book-cli",
                   cache = work / "book-cache";
    for (const fs::path& made : {folder, images, cli, cache})
        fs::create_directories(made);
    std::vector<fs::path> copies;
    for (int n = 1; n <= count; ++n) {
        copies.push_back(images / ("p" + std::to_string(n) + ".png"));
        must_run({"convert", page.string(), "-font", "DejaVu-Sans", "-pointsize", "42", "-gravity",
                  "south", "-annotate", "+0+90", "Seite " + std::to_string(n), "-type", "Bilevel",
                  "-units", "PixelsPerInch", "-density", "300", copies.back().string()},
                 work / "convert.log");
    }
    std::vector<std::string> wrap = {"img2pdf", "-o", (folder / "Buchseiten.pdf").string()};
    for (const fs::path& copy : copies)
        wrap.push_back(copy.string());
    must_run(wrap, work / "img2pdf.log");

    std::printf("\n%d copies of %s, 300 dpi, empty cache:\n", count, page.filename().c_str());
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    Times ours;
    ours.add(must_run({batch, folder.string(), "--ocr"}, work / "book-run.log"));
    print_times("run with --ocr", ours);
    const Times theirs = tesseract_page_after_page(copies, cli, work);
    print_times("tesseract page after page", theirs);
    std::printf("run / tesseract: %.2f of the wall time (goal ≤ %.1f), %.2f of the CPU time "
                "(goal ≤ %.1f), %.2f of the system time\n",
                ours.wall / theirs.wall, kBookWallGoal, ours.cpu / theirs.cpu, kBookCpuGoal,
                ours.system / std::max(theirs.system, 0.01));
}
} // namespace

int main(int argc, char** argv) {
    try {
        const CliArgs args(
            argc, argv,
            {"--files", "--pages", "--book-page", "--book-pages", "--batch", "--workdir"},
            {"--keep"});
        const int files = args.number("--files", 4);
        const int pages = std::max(args.number("--pages", 20), files);
        const std::string batch = fs::absolute(args.text("--batch", "./lumarek-batch")).string();
        const fs::path work =
            fs::absolute(args.text("--workdir", (fs::temp_directory_path() /
                                                 ("lumarek-bench-ocr-" + std::to_string(getpid())))
                                                    .string()));
        fs::remove_all(work);
        const fs::path src = work / "set", images = work / "images", cli = work / "cli";
        for (const fs::path& folder : {src, images, cli})
            fs::create_directories(folder);

        // page number (1-based, over the set) → kind, the groff source's text, the image
        std::vector<int> kind_of;
        std::vector<std::string> printed;
        std::vector<fs::path> image_of;
        int page_no = 0;
        for (int f = 0; f < files; ++f) {
            const int in_file = pages / files + (f < pages % files ? 1 : 0);
            std::vector<std::string> file_images;
            for (int p = 0; p < in_file; ++p, ++page_no) {
                const int kind = page_no % int(kinds.size());
                std::string text;
                for (int s = 0; s < 12; ++s)
                    text += std::string(kSentences[(page_no + s) % 8]) + "\n";
                const fs::path ms = work / "page.ms";
                std::ofstream(ms) << ".LP\n" << text;
                const fs::path pdf = work / ("page" + std::to_string(page_no) + ".pdf");
                const ChildRun groff = run_child(
                    {"sh", "-c",
                     "groff -ms -Kutf8 -Tpdf -P-pa4 " + ms.string() + " > " + pdf.string()},
                    work / "groff.log");
                if (groff.exit_code != 0)
                    fail("groff failed:\n" + log_tail(work / "groff.log"));
                printed.push_back(page_text(pdf, 1, work));
                std::vector<std::string> render = {"pdftoppm"};
                render.insert(render.end(), kinds[kind].render.begin(), kinds[kind].render.end());
                const fs::path stem = images / ("p" + std::to_string(page_no));
                render.insert(render.end(), {"-png", "-singlefile", pdf.string(), stem.string()});
                must_run(render, work / "pdftoppm.log");
                kind_of.push_back(kind);
                image_of.push_back(stem.string() + ".png");
                file_images.push_back(image_of.back().string());
            }
            std::vector<std::string> wrap = {
                "img2pdf", "-o", (src / ("Anlage " + std::to_string(f + 1) + ".pdf")).string()};
            wrap.insert(wrap.end(), file_images.begin(), file_images.end());
            must_run(wrap, work / "img2pdf.log");
        }

        const auto numbered = [&](const std::string& label, const std::vector<std::string>& flags,
                                  const fs::path& cache) {
            fs::remove_all(src / "PDF_Ausgabe");
            setenv("XDG_CACHE_HOME", cache.c_str(), 1);
            std::vector<std::string> call = {batch, src.string()};
            call.insert(call.end(), flags.begin(), flags.end());
            const ChildRun run = must_run(call, work / (label + ".log"));
            Times times;
            times.add(run);
            print_times(label, times);
            return run;
        };
        const ChildRun plain = numbered("run without recognition", {}, work / "cache-none");
        const std::uintmax_t plain_bytes = folder_bytes(src / "PDF_Ausgabe");
        const ChildRun first = numbered("run with --ocr, empty cache", {"--ocr"}, work / "cache");
        const std::uintmax_t text_bytes = folder_bytes(src / "PDF_Ausgabe");
        fs::rename(src / "PDF_Ausgabe", work / "ours");
        const ChildRun second = numbered("second run with --ocr", {"--ocr"}, work / "cache");

        const Times cli_times = tesseract_page_after_page(image_of, cli, work);
        print_times("tesseract page after page", cli_times);

        const double added = first.seconds - plain.seconds;
        std::printf("\npages: %d on %ld cores\n", pages, sysconf(_SC_NPROCESSORS_ONLN));
        std::printf("time added by recognition / tesseract: %.2f (goal ≤ %.1f)\n",
                    added / cli_times.wall, kAddedGoal);
        std::printf("second run / run without recognition: %.2f (goal ≤ %.1f)\n",
                    second.seconds / plain.seconds, kSecondRunGoal);
        std::printf("bytes added per page: %.0f\n",
                    double(text_bytes - plain_bytes) / double(pages));
        std::printf("peak memory with recognition: %.1f MiB (without: %.1f MiB)\n\n",
                    double(first.peak_kib) / 1024, double(plain.peak_kib) / 1024);

        std::vector<Found> ours(kinds.size()), theirs(kinds.size());
        int page = 0;
        for (int f = 0; f < files; ++f) {
            const fs::path copy = work / "ours" / ("Anlage " + std::to_string(f + 1) + ".pdf");
            const int in_file = pages / files + (f < pages % files ? 1 : 0);
            for (int p = 1; p <= in_file; ++p, ++page) {
                ours[std::size_t(kind_of[std::size_t(page)])].add(printed[std::size_t(page)],
                                                                  page_text(copy, p, work));
                theirs[std::size_t(kind_of[std::size_t(page)])].add(
                    printed[std::size_t(page)],
                    page_text(cli / ("p" + std::to_string(page) + ".pdf"), 1, work));
            }
        }
        for (std::size_t k = 0; k < kinds.size(); ++k)
            std::printf("%-20s Lumarek: %s   tesseract: %s\n", kinds[k].name,
                        ours[k].figures().c_str(), theirs[k].figures().c_str());
        if (const std::string page = args.text("--book-page"); !page.empty())
            time_book_pages(fs::absolute(page), args.number("--book-pages", 12), batch, work);
        if (!args.flag("--keep"))
            fs::remove_all(work);
        else
            std::printf("\nkept: %s\n", work.c_str());
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "lumarek-bench-recognition: " << error.what() << "\n";
        return 1;
    }
}
