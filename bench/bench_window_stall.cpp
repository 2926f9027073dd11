// lumarek-bench-window-stall [--files N] [--big-pages P] [--reps R]
//
// How long the window's thread stops answering: a timer ticks every 5 ms on the GUI
// thread and the longest gap between two ticks is printed for choosing a folder (what
// the folder dialog's choice does), for a change of the form (the preview's debounced
// refresh) and for "Verzeichnis kopieren". The folder holds N small files of three pages
// and one of P pages.

#include "bench/cli_args.h"
#include "config/paths.h"
#include "tests/support/fixture_pdf.h"
#include "ui/preview/preview_pane.h"
#include "ui/window/main_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>

using namespace lumarek;
using namespace lumarek::bench;

namespace {

fixture::Document text_pages(int count, const std::string& text) {
    fixture::Page page;
    page.content = fixture::text_content({text}, 72, 760);
    fixture::Document doc;
    doc.pages.assign(size_t(count), page);
    return doc;
}

// The longest gap between ticks of a 5 ms timer on this thread, from `step` until `done`.
qint64 longest_stall(const std::function<void()>& step, const std::function<bool()>& done) {
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticks;
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    ticks.start();
    QTest::qWait(20);
    step();
    if (!QTest::qWaitFor(done, 120000))
        std::fprintf(stderr, "did not finish in time\n");
    // The ticks after the step show the stall it caused, even the one at its very end.
    QTest::qWait(20);
    return std::max(longest, clock.elapsed() - last);
}

template <typename T> T* child(const QWidget& parent, const char* name) {
    T* found = parent.findChild<T*>(name);
    if (!found)
        throw std::runtime_error(std::string("no widget ") + name);
    return found;
}

} // namespace

int main(int argc, char** argv) try {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const CliArgs args(argc, argv, {"--files", "--big-pages", "--reps"});
    const int files = args.number("--files", 40);
    const int big_pages = args.number("--big-pages", 600);
    const int reps = args.number("--reps", 3);

    QTemporaryDir work;
    redirect_app_dir(work.filePath("app"));
    QDir().mkpath(work.filePath("app"));
    const QString folder = work.filePath("Akte");
    QDir().mkpath(folder);
    for (int i = 1; i <= files; ++i)
        fixture::write_pdf(
            QDir(folder).filePath(QStringLiteral("Anlage %1.pdf").arg(i)).toStdString(),
            text_pages(3, "Anlage " + std::to_string(i)));
    fixture::write_pdf(QDir(folder).filePath("Gutachten.pdf").toStdString(),
                       text_pages(big_pages, "Gutachten"));
    std::printf("%d files of 3 pages and one of %d pages\n", files, big_pages);

    // On a busy machine the thread is kept waiting now and then whatever it does: the
    // figure for a second of doing nothing tells that floor.
    QElapsedTimer idle;
    idle.start();
    std::printf("doing nothing for a second: %lld ms\n",
                longest_stall([] {}, [&] { return idle.elapsed() > 1000; }));

    for (int rep = 1; rep <= reps; ++rep) {
        Main window;
        auto* pane = window.findChild<PreviewPane*>();
        auto* status = child<QLabel>(window, "muted");
        // The page shown is rendered and the marks and pages are listed.
        const auto settled = [&] { return !pane->rendering(); };

        const qint64 choose = longest_stall(
            [&] {
                child<QLineEdit>(window, "folder")->setText(folder);
                window.load_files();
            },
            settled);
        auto* start = child<QSpinBox>(window, "start");
        const qint64 form = longest_stall(
            [&] { start->setValue(start->value() + 1); },
            [&] { return !window.findChild<QTimer*>("preview_refresh")->isActive() && settled(); });
        const qint64 index =
            longest_stall([&] { child<QPushButton>(window, "copy_index")->click(); },
                          [&] { return status->text().startsWith("Anlagenverzeichnis"); });
        std::printf("run %d: longest stall of the GUI thread: choosing the folder %lld ms, "
                    "a form change %lld ms, copying the index %lld ms\n",
                    rep, choose, form, index);
    }
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
}
