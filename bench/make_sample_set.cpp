// lumarek-make-sample-set OUTDIR [--files N] [--pages P] [--volumes]
// Writes the benchmark's folder of attachments (default 40 files, 2000 pages), or with
// --volumes the volumes of one long case record (P pages in files of up to 400 pages).

#include "bench/cli_args.h"
#include "bench/sample_set.h"

#include <exception>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    try {
        const lumarek::bench::CliArgs args(argc, argv, {"--files", "--pages"}, {"--volumes"});
        if (args.positional().size() != 1) {
            std::cerr << "usage: lumarek-make-sample-set OUTDIR [--files N] [--pages P] "
                         "[--volumes]\n";
            return 2;
        }
        const std::filesystem::path dir = args.positional().front();
        std::filesystem::create_directories(dir);
        const auto files =
            args.flag("--volumes")
                ? lumarek::bench::write_volumes(dir.string(), args.number("--pages", 4000))
                : lumarek::bench::write_sample_set(dir.string(), args.number("--files", 40),
                                                   args.number("--pages", 2000));

        int pages = 0;
        int image_pages = 0;
        std::uintmax_t bytes = 0;
        for (const auto& file : files) {
            pages += file.pages;
            image_pages += file.image_pages;
            bytes += std::filesystem::file_size(dir / file.name);
        }
        std::cout << files.size() << " files, " << pages << " pages (" << image_pages
                  << " scanned), " << bytes / (1024 * 1024) << " MiB in " << dir.string() << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "lumarek-make-sample-set: " << e.what() << "\n";
        return 1;
    }
}
