// lumarek-bench-preview [--reps R] [--dpi D] [--workdir DIR]
//
// The latency a user feels on every click in the preview: the pane's path from show_page
// to the pixmap it holds, for a page not yet cached, against `mutool draw -r 144` of the
// same page (MuPDF's own tool rendering at the pane's zoom, PNG written) and against a
// cache hit, in the same room and after a resize (scaled anew). Also shows what the
// PNG round trip would cost instead of the direct path.
// Three pages: an A4 text page, a scanned image page and a heavy vector page. Prints
// median wall times and their ratios.

#include "bench/child_process.h"
#include "bench/cli_args.h"
#include "engine/pdf/pdf_document.h"
#include "engine/stamp/stamping.h"
#include "tests/support/fixture_pdf.h"
#include "ui/preview/preview_pane.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace lumarek;
using namespace lumarek::bench;

namespace {

constexpr double kUncachedGoal = 1.2; // of the mutool floor
constexpr double kHitGoal = 0.1;      // of an uncached page

struct Sample {
    const char* what;
    fixture::Page page;
};

fixture::Page text_page() {
    std::vector<std::string> lines;
    for (int i = 0; i < 52; ++i)
        lines.push_back("Sehr geehrte Damen und Herren, in der Sache Mueller gegen Schmidt "
                        "nehmen wir Bezug auf Zeile " +
                        std::to_string(i + 1) + ".");
    fixture::Page page;
    page.content = fixture::text_content(lines, 56, 800, 10, 14.5);
    return page;
}

fixture::Page scanned_page(int dpi) {
    fixture::Page page;
    page.image_width = int(std::lround(210 / 25.4 * dpi));
    page.image_height = int(std::lround(297 / 25.4 * dpi));
    page.content = fixture::image_content(0, 0, 595.28, 841.89);
    return page;
}

// A drawing of many short stroked and filled curves, as a CAD plan or a chart exports.
fixture::Page vector_page() {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(20, 575), y(20, 820), d(-12, 12);
    std::string content = "0.3 w\n";
    char buf[200];
    for (int i = 0; i < 40000; ++i) {
        const double x0 = x(random), y0 = y(random);
        std::snprintf(
            buf, sizeof buf, "%.2f %.2f %.2f rg %.2f %.2f m %.2f %.2f %.2f %.2f %.2f %.2f c %s\n",
            (i % 7) / 7.0, (i % 11) / 11.0, (i % 13) / 13.0, x0, y0, x0 + d(random), y0 + d(random),
            x0 + d(random), y0 + d(random), x0 + d(random), y0 + d(random), i % 3 == 0 ? "f" : "S");
        content += buf;
    }
    fixture::Page page;
    page.content = content;
    return page;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The pane renders on a thread of the pool: a page is on screen once its result is back.
void until_shown(const PreviewPane& pane) {
    while (pane.rendering())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

double timed(const std::function<void()>& step) {
    QElapsedTimer timer;
    timer.start();
    step();
    return double(timer.nsecsElapsed()) / 1e6;
}

Options bench_values() {
    Options values;
    values.prefix = "Anlage K";
    values.position = "Oben rechts";
    values.page_numbering = true;
    values.page_position = "Unten mittig";
    return values;
}

// The stamped page the PNG way: encoded by MuPDF, decoded by Qt.
QPixmap through_png(const std::string& path, const NumberingOptions& options) {
    PdfDocument source = open_pdf(path);
    PdfDocument copy = new_pdf();
    append_pages(copy, source, 1);
    PdfPage page = page_at(copy, 0);
    add_page_numbering(page, options, 0, 1, 1);
    const std::vector<unsigned char> png = render_png(page);
    QPixmap pixmap;
    pixmap.loadFromData(png.data(), uint(png.size()), "PNG");
    return pixmap;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        const CliArgs args(argc, argv, {"--reps", "--dpi", "--workdir"});
        const int reps = args.number("--reps", 7);
        const int dpi = args.number("--dpi", 300);
        QTemporaryDir scratch;
        const QString work =
            QString::fromStdString(args.text("--workdir", scratch.path().toStdString()));
        QDir().mkpath(work);

        const std::vector<Sample> samples = {{"A4 text page", text_page()},
                                             {"scanned image page", scanned_page(dpi)},
                                             {"heavy vector page", vector_page()}};
        std::printf("preview of one page: median of %d runs, milliseconds (scan at %d dpi)\n", reps,
                    dpi);
        std::printf("%-20s %9s %9s %7s %10s %9s %11s %9s\n", "page", "pane", "mutool", "ratio",
                    "cache hit", "hit/pane", "hit+resize", "via PNG");
        bool goals_met = true;
        for (std::size_t k = 0; k < samples.size(); ++k) {
            // Page 1 is the page measured; a blank page 0 lets each load start uncached.
            fixture::Document doc;
            doc.pages.push_back(fixture::Page{});
            doc.pages.push_back(samples[k].page);
            const QString name = QStringLiteral("sample%1.pdf").arg(k);
            const std::string path = QDir(work).filePath(name).toStdString();
            fixture::write_pdf(path, doc);

            PreviewPane pane;
            pane.resize(600, 820);
            pane.show();
            const Options values = bench_values();
            const NumberingOptions options = numbering_options(values);
            std::vector<double> uncached, hit, resized_hit, floor, png;
            for (int r = 0; r < reps; ++r) {
                pane.load_preview(work, {name}, values);
                until_shown(pane);
                uncached.push_back(timed([&] {
                    pane.show_page(1);
                    until_shown(pane);
                }));
                if (pane.current_image().isNull())
                    throw std::runtime_error("the pane shows no page");
                pane.show_page(0);
                hit.push_back(timed([&] { pane.show_page(1); }));
                // After a resize the cached page is scaled anew for the new room.
                pane.show_page(0);
                pane.resize(r % 2 != 0 ? QSize(600, 820) : QSize(620, 840));
                QApplication::processEvents();
                resized_hit.push_back(timed([&] { pane.show_page(1); }));

                const fs::path out = fs::path(work.toStdString()) / "mutool.png";
                const ChildRun run =
                    run_child({"mutool", "draw", "-r", "144", "-o", out.string(), path, "2"},
                              fs::path(work.toStdString()) / "mutool.log");
                if (run.exit_code != 0)
                    throw std::runtime_error("mutool draw failed");
                floor.push_back(run.seconds * 1000);
                png.push_back(timed([&] { through_png(path, options); }));
            }
            const double pane_ms = median(uncached), floor_ms = median(floor), hit_ms = median(hit);
            std::printf("%-20s %9.1f %9.1f %6.2fx %10.2f %8.3fx %11.2f %9.1f\n", samples[k].what,
                        pane_ms, floor_ms, pane_ms / floor_ms, hit_ms, hit_ms / pane_ms,
                        median(resized_hit), median(png));
            goals_met =
                goals_met && pane_ms <= kUncachedGoal * floor_ms && hit_ms <= kHitGoal * pane_ms;
        }
        std::printf("goals (uncached <= %.1fx mutool, hit <= %.1fx uncached): %s\n", kUncachedGoal,
                    kHitGoal, goals_met ? "met" : "missed");
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lumarek-bench-preview: %s\n", error.what());
        return 1;
    }
}
