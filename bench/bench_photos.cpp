// lumarek-bench-photos [--photos N] [--photo FILE] [--batch PATH] [--workdir DIR] [--keep]
//
// A folder of phone photos (default 40 JPEGs of 4000 x 3000 pixels, 12 MP, made by
// ImageMagick from a fractal plasma with a little noise, as a camera's sensor gives; or
// copies of the photo FILE) is numbered and merged by lumarek-batch, against what a user
// would otherwise do: wrap the photos into one PDF with img2pdf, then number that one file
// with a plain run. Prints wall, CPU and system time of both (goal: ours at most the
// other's wall time) and the merged file's size against the photos' bytes (goal: at most
// 2 % more). Then the same folder with --reduce-photos: its times, the time per photo and
// the merged file's size against the photos'.

#include "bench/child_process.h"
#include "bench/cli_args.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace lumarek::bench;

namespace {

constexpr double kSizeGoal = 1.02;

ChildRun measured(const std::vector<std::string>& argv, const fs::path& log) {
    const ChildRun run = run_child(argv, log);
    if (run.exit_code != 0)
        throw std::runtime_error(command_line(argv) + " failed:\n" + log_tail(log));
    return run;
}

void print(const char* what, const ChildRun& run) {
    std::printf("%-38s wall %6.2f s  cpu %6.2f s  system %5.2f s  peak %6ld MiB\n", what,
                run.seconds, run.cpu_seconds, run.system_seconds, run.peak_kib / 1024);
}

ChildRun add(const ChildRun& a, const ChildRun& b) {
    ChildRun sum;
    sum.exit_code = 0;
    sum.seconds = a.seconds + b.seconds;
    sum.cpu_seconds = a.cpu_seconds + b.cpu_seconds;
    sum.system_seconds = a.system_seconds + b.system_seconds;
    sum.peak_kib = std::max(a.peak_kib, b.peak_kib);
    return sum;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const CliArgs args(argc, argv, {"--photos", "--photo", "--batch", "--workdir"}, {"--keep"});
        const int photos = args.number("--photos", 40);
        const std::string batch = fs::absolute(args.text("--batch", "./lumarek-batch")).string();
        const fs::path work = fs::absolute(args.text(
            "--workdir",
            (fs::temp_directory_path() / ("lumarek-bench-photos-" + std::to_string(getpid())))
                .string()));
        fs::remove_all(work);
        const fs::path folder = work / "Fotos";
        const fs::path wrapped = work / "Umwandlung";
        fs::create_directories(folder);
        fs::create_directories(wrapped / "PDF_Ausgabe");
        const fs::path log = work / "log.txt";

        // One photo, copied under new names with one changed pixel each, so that no
        // copy is another's duplicate and every file is a camera's JPEG of its own.
        const fs::path first = work / "photo.jpg";
        if (const std::string given = args.text("--photo", ""); !given.empty())
            fs::copy_file(given, first);
        else
            measured({"convert", "-size", "4000x3000", "plasma:fractal", "-blur", "0x1", "+noise",
                      "Gaussian", "-attenuate", "0.15", "-quality", "88", first.string()},
                     log);
        std::vector<std::string> wrap = {"img2pdf", "-o", (wrapped / "Fotos.pdf").string()};
        std::uintmax_t photo_bytes = 0;
        for (int i = 1; i <= photos; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "IMG_%04d.jpg", i);
            const fs::path photo = folder / name;
            measured({"convert", first.string(), "-fill", "white", "-draw",
                      "point " + std::to_string(i) + ",0", "-quality", "88", photo.string()},
                     log);
            photo_bytes += fs::file_size(photo);
            wrap.push_back(photo.string());
        }

        const ChildRun ours = measured({batch, folder.string(), "--merge"}, log);
        const ChildRun img2pdf = measured(wrap, log);
        const ChildRun plain = measured({batch, wrapped.string()}, log);
        const ChildRun theirs = add(img2pdf, plain);

        const fs::path merged_path = folder / "PDF_Ausgabe" / "Alle_Anhänge_nummeriert.pdf";
        const std::uintmax_t merged = fs::file_size(merged_path);
        fs::remove_all(folder / "PDF_Ausgabe");
        const ChildRun reduced_run =
            measured({batch, folder.string(), "--merge", "--reduce-photos"}, log);
        const std::uintmax_t reduced = fs::file_size(merged_path);
        std::printf("%d photos of 12 MP, %.1f MB\n", photos, double(photo_bytes) / 1e6);
        print("lumarek-batch --merge", ours);
        print("img2pdf", img2pdf);
        print("lumarek-batch on img2pdf's file", plain);
        print("img2pdf + plain run", theirs);
        const double time_ratio = ours.seconds / theirs.seconds;
        const double size_ratio = double(merged) / double(photo_bytes);
        std::printf("time: %.2f of img2pdf + plain run (goal at most 1.00)\n", time_ratio);
        std::printf("merged file %.1f MB: %.2f %% more than the photos (goal at most %.0f %%)\n",
                    double(merged) / 1e6, (size_ratio - 1) * 100, (kSizeGoal - 1) * 100);
        print("lumarek-batch --merge --reduce-photos", reduced_run);
        std::printf("reduced: %.3f s wall, %.3f s cpu per photo; merged file %.1f MB, %.1f %% "
                    "of the photos\n",
                    reduced_run.seconds / photos, reduced_run.cpu_seconds / photos,
                    double(reduced) / 1e6, double(reduced) / double(photo_bytes) * 100);
        if (!args.flag("--keep"))
            fs::remove_all(work);
        return time_ratio <= 1.0 && size_ratio <= kSizeGoal ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 2;
    }
}
