#include "config/constants.h"
#include "config/form_values.h"
#include "config/paths.h"
#include "config/settings_file.h"
#include "engine/run/stamped_page.h"
#include "tests/engine/readback.h"
#include "tests/support/answering_prompts.h"
#include "tests/support/gui_test_main.h"
#include "tests/support/settings_file_text.h"
#include "tests/support/test_files.h"
#include "tests/support/unhandled_error_log.h"
#include "tests/support/window_lookup.h"
#include "ui/preview/preview_pane.h"
#include "ui/preview/preview_renderer.h"
#include "ui/run/worker.h"
#include "ui/window/main_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <variant>

using namespace lumarek;
using namespace lumarek::testing;

namespace {

// The form's values of a window opened on default settings.
Options defaults() {
    // Goes through the settings parser instead of filling an Options by hand, so a test sets just
    // the fields it is about and the rest stay as a fresh window would have them.
    return form_values(parse_settings(settings_file_text()));
}

// Glyphs: the page is white, the room around it grey.
bool has_dark_pixels(const QImage& image) {
    // A single pixel darker than grey 60 of 255 is enough, so the answer says that some glyph is
    // in view, not which one.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 60)
                return true;
    return false;
}

fixture::Document pages_of(int count, fixture::Page page = text_page()) {
    fixture::Document doc;
    doc.pages.assign(size_t(count), page);
    return doc;
}

// A drawing of so many small curves, as a plan or a chart exports them, that rendering it
// takes seconds.
fixture::Page heavy_page() {
    // Built on first use and then shared by the heavy pages of later tests. The fixed seed gives
    // the same drawing on each run, so timings stay comparable.
    static const std::string content = [] {
        std::mt19937 random(7);
        // A curve starts between 20 and 575 across and 20 and 820 up, and its other points lie at
        // most 12 away. The drawing thus keeps within 8 to 587 by 8 to 832 and fits on A4, which
        // measures 595 by 842 points.
        std::uniform_real_distribution<double> x(20, 575), y(20, 820), d(-12, 12);
        std::string drawing = "0.3 w\n";
        // Room to spare: with two decimals a colour takes 4 characters and a coordinate at most 6,
        // so the longest line comes to 80 characters.
        char path[200];
        for (int i = 0; i < 60000; ++i) {
            const double x0 = x(random), y0 = y(random);
            // One curve per line: rg sets the fill colour, m the start, c the curve, and f fills
            // it or S strokes it. For i = 8 the colour is 0.14 0.73 0.62 and, as 8 % 3 is 2, the
            // curve is stroked. The periods 7, 11 and 13 let the colours repeat after 1001 curves.
            std::snprintf(path, sizeof path,
                          "%.2f %.2f %.2f rg %.2f %.2f m %.2f %.2f %.2f %.2f %.2f %.2f c %s\n",
                          (i % 7) / 7.0, (i % 11) / 11.0, (i % 13) / 13.0, x0, y0, x0 + d(random),
                          y0 + d(random), x0 + d(random), y0 + d(random), x0 + d(random),
                          y0 + d(random), i % 3 == 0 ? "f" : "S");
            drawing += path;
        }
        return drawing;
    }();
    fixture::Page page;
    page.content = content;
    return page;
}

// Light pages around a heavy one; left uncompressed, so that writing it is quick.
fixture::Document with_heavy_page(int light_before, int light_after) {
    // The heavy page ends up at index light_before: with_heavy_page(1, 1) gives a light page 0,
    // the heavy page 1 and a light page 2.
    fixture::Document doc = pages_of(light_before);
    doc.pages.push_back(heavy_page());
    for (int i = 0; i < light_after; ++i)
        doc.pages.push_back(text_page("Danach"));
    doc.compress = false;
    return doc;
}

// Reads the combo box itself, so the tests compare the texts the user sees, marks for covered
// labels included.
QStringList selector_items(const PreviewPane& pane) {
    const auto* select = child<QComboBox>(pane, "page_select");
    QStringList texts;
    for (int i = 0; i < select->count(); ++i)
        texts << select->itemText(i);
    return texts;
}

QString label_text(const QWidget& pane) {
    return child<QLabel>(pane, "image")->text();
}

// Pairs the two states so that one comparison checks both arrows; a wrong pair fails even when one
// arrow is right.
struct Arrows {
    bool previous, next;
    bool operator==(const Arrows&) const = default;
};

Arrows arrows(const PreviewPane& pane) {
    return {child<QPushButton>(pane, "previous")->isEnabled(),
            child<QPushButton>(pane, "next")->isEnabled()};
}

// The share of pixels whose colour differs by more than anti-aliasing would explain.
double differing_share(QImage a, QImage b) {
    // Both images are brought to three bytes per pixel, so that the loops can step through a row
    // in threes whatever format the images came in. A pixel counts once, by its channel with the
    // largest difference, and needs more than 64 of 255. Images of unequal size count as wholly
    // different. The tests ask for less than 0.0005: in an A4 render of 1191 by 1684, that is
    // 2005644 pixels, at most 1002 may differ.
    a = a.convertToFormat(QImage::Format_RGB888);
    b = b.convertToFormat(QImage::Format_RGB888);
    if (a.size() != b.size())
        return 1;
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* ra = a.constScanLine(y);
        const uchar* rb = b.constScanLine(y);
        for (int x = 0; x < a.width() * 3; x += 3) {
            int diff = 0;
            for (int c = 0; c < 3; ++c)
                diff = std::max(diff, std::abs(ra[x + c] - rb[x + c]));
            if (diff > 64)
                ++differing;
        }
    }
    return double(differing) / (double(a.width()) * a.height());
}

// Waits until the page asked for last is on screen; a heavy page takes seconds.
bool settled(const PreviewPane& pane) {
    // Waiting here keeps the event loop turning, which the pane needs to receive a finished page.
    // The result is false after a minute, so a caller has to check it before reading the pane.
    return QTest::qWaitFor([&] { return !pane.rendering(); }, 60000);
}

// How much of the image is not white: tells a stamped page from a blank one.
int ink(const QImage& image) {
    // Counts pixels darker than mid-grey, so the faint edges of anti-aliased glyphs are left out
    // and a new label shows as a clear rise.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    int dark = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if (qGray(rgb.pixel(x, y)) < 128)
                ++dark;
    return dark;
}

} // namespace

// Ticks every 5 ms on the GUI thread from its making on, keeping the longest pause
// between two ticks: an event-loop latency probe.
struct LatencyProbe {
    // The tick handler keeps a pointer to the probe and a reference to the pane: the probe has to
    // stay where it was made, and the pane has to outlive it.
    explicit LatencyProbe(const PreviewPane& pane) {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this, &pane] {
            const qint64 now = clock.elapsed();
            // A pause is seen when the tick after it arrives: if the GUI thread is held up for 80
            // ms, that tick finds about 80 ms between now and last_tick. A free loop shows values
            // near the 5 ms interval.
            longest_pause = std::max(longest_pause, now - last_tick);
            last_tick = now;
            if (pane.rendering())
                ++ticks_while_rendering;
        });
        // The clock starts before the timer, and last_tick starts at 0, so the wait for the first
        // tick counts as a pause too.
        clock.start();
        timer.start();
    }
    qint64 elapsed() const { return clock.elapsed(); }

    QElapsedTimer clock;
    QTimer timer;
    qint64 last_tick = 0;
    qint64 longest_pause = 0;
    // Tells whether a measurement means something: a short render yields few ticks, and a short
    // longest pause would then prove little.
    int ticks_while_rendering = 0;
};

class PreviewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<UnhandledErrorLog> unhandled;
    std::unique_ptr<AnsweringPrompts> answers;

    // The PDFs lie one level below the redirected app folder, so the settings file that some tests
    // write there is not among them.
    QString folder() const { return dir->filePath("set"); }
    QString file(const QString& name) const { return QDir(folder()).filePath(name); }
    void put(const QString& name, const fixture::Document& doc) { write_fixture(file(name), doc); }

    // a.pdf, whose second page has a footer line where the label goes after `above`, and
    // b.pdf, a page with nothing under its label.
    QStringList put_set_with_footer(const std::string& above = {}) {
        fixture::Page footer;
        // The footer starts at 400, 30, low on the right half of the page, where the default label
        // goes. The text passed in `above` precedes it in the same content stream and lets a test
        // put something on the page that the label does not touch.
        footer.content =
            above + fixture::text_content({"Seite 2 von 2 - Unterschrift Muster"}, 400, 30);
        fixture::Document doc = pages_of(1);
        doc.pages.push_back(footer);
        put("a.pdf", doc);
        put("b.pdf", pages_of(1));
        return {"a.pdf", "b.pdf"};
    }

  private slots:
    // The app folder is redirected before the test body runs, so a Main made there reads the
    // settings that the test has put into the temporary folder. The prompts and the error log are
    // in place by then too, and catch what a window reports while it opens.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        QDir().mkpath(folder());
        redirect_app_dir(dir->path());
        answers = std::make_unique<AnsweringPrompts>();
        unhandled = std::make_unique<UnhandledErrorLog>();
    }
    // Undoes the redirection and takes down the prompts and the log after each row, also after a
    // failed one. The temporary folder itself stays until the next init replaces it.
    void cleanup() {
        answers.reset();
        unhandled.reset();
        redirect_app_dir({});
    }

    // A text names the file, the page within it, the attachment number, the running page number if
    // switched on, and the place in the whole set. With 2 pages in a.pdf and 3 in b.pdf, the
    // second page of b.pdf comes to place 2 + 2 = 4 of 5.
    void item_texts_data() {
        QTest::addColumn<bool>("page_numbering");
        QTest::addColumn<bool>("damaged_between");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("page numbers on")
            << true << false
            << QStringList{"a.pdf · Seite 1 · Anhang 1 · fortlaufend 1 (1/5)",
                           "a.pdf · Seite 2 · Anhang 1 · fortlaufend 2 (2/5)",
                           "b.pdf · Seite 1 · Anhang 2 · fortlaufend 3 (3/5)",
                           "b.pdf · Seite 2 · Anhang 2 · fortlaufend 4 (4/5)",
                           "b.pdf · Seite 3 · Anhang 2 · fortlaufend 5 (5/5)"};
        QTest::newRow("page numbers off")
            << false << false
            << QStringList{"a.pdf · Seite 1 · Anhang 1 (1/5)", "a.pdf · Seite 2 · Anhang 1 (2/5)",
                           "b.pdf · Seite 1 · Anhang 2 (3/5)", "b.pdf · Seite 2 · Anhang 2 (4/5)",
                           "b.pdf · Seite 3 · Anhang 2 (5/5)"};
        // The damaged file keeps its attachment number; page numbers count listed pages.
        QTest::newRow("damaged file between")
            << true << true
            << QStringList{"a.pdf · Seite 1 · Anhang 1 · fortlaufend 1 (1/5)",
                           "a.pdf · Seite 2 · Anhang 1 · fortlaufend 2 (2/5)",
                           "b.pdf · Seite 1 · Anhang 3 · fortlaufend 3 (3/5)",
                           "b.pdf · Seite 2 · Anhang 3 · fortlaufend 4 (4/5)",
                           "b.pdf · Seite 3 · Anhang 3 · fortlaufend 5 (5/5)"};
    }
    void item_texts() {
        QFETCH(bool, page_numbering);
        QFETCH(bool, damaged_between);
        QFETCH(QStringList, expected);
        put("a.pdf", pages_of(2));
        put("b.pdf", pages_of(3));
        // Written in each row but listed in one: the other rows thereby show that the pane goes by
        // the list it is given and not by what lies in the folder.
        write_file(file("damaged.pdf"), "%PDF-1.7\nnothing here\n");
        QStringList files{"a.pdf", "b.pdf"};
        if (damaged_between)
            files.insert(1, "damaged.pdf");
        Options s = defaults();
        s.page_numbering = page_numbering;

        PreviewPane pane;
        pane.load_preview(folder(), files, s);
        // The pages are listed once the files' facts are learned.
        QVERIFY(settled(pane));
        // The damaged file adds no entry of its own, yet b.pdf moves from attachment 2 to 3 while
        // its first page keeps the running number 3.
        QCOMPARE(selector_items(pane), expected);
        QCOMPARE(child<QComboBox>(pane, "page_select")->currentIndex(), 0);
        QVERIFY(!pane.current_image().isNull());
        // Only the page shown was rendered.
        QCOMPARE(pane.cached_entries(), QList<int>{0});
    }

    // Loading a big set only counts pages: nothing but the page shown is rendered.
    void big_set_renders_only_the_page_shown() {
        // 200 files of two pages make 400 entries. Rendering them at load would show up below as
        // more than the one cached place.
        QStringList files;
        for (int i = 1; i <= 200; ++i) {
            files << QStringLiteral("Anhang %1.pdf").arg(i);
            put(files.last(), pages_of(2));
        }
        PreviewPane pane;
        pane.load_preview(folder(), files, defaults());
        QVERIFY(settled(pane));
        QCOMPARE(child<QComboBox>(pane, "page_select")->count(), 400);
        QCOMPARE(selector_items(pane).last(),
                 QString("Anhang 200.pdf · Seite 2 · Anhang 200 (400/400)"));
        QCOMPARE(pane.cached_entries(), QList<int>{0});
    }

    void arrows_at_the_ends() {
        put("a.pdf", pages_of(3));
        put("one.pdf", pages_of(1));
        PreviewPane pane;
        // A pane without a set offers nothing to step through: both arrows and the selector are
        // off.
        QCOMPARE(arrows(pane), (Arrows{false, false}));
        QVERIFY(!child<QComboBox>(pane, "page_select")->isEnabled());

        pane.load_preview(folder(), {"a.pdf"}, defaults());
        QVERIFY(settled(pane));
        QCOMPARE(arrows(pane), (Arrows{false, true}));
        QTest::mouseClick(child<QPushButton>(pane, "next"), Qt::LeftButton);
        // Checked without waiting for the render: selector and arrows follow the request at once,
        // so quick clicks count from the page asked for and not from the page last drawn.
        QCOMPARE(arrows(pane), (Arrows{true, true}));
        QCOMPARE(child<QComboBox>(pane, "page_select")->currentIndex(), 1);
        child<QComboBox>(pane, "page_select")->setCurrentIndex(2);
        QCOMPARE(arrows(pane), (Arrows{true, false}));
        // Places beyond the ends are clamped. With three pages, 99 becomes 2, and -5 further down
        // becomes 0.
        pane.show_page(99);
        QCOMPARE(child<QComboBox>(pane, "page_select")->currentIndex(), 2);
        QTest::mouseClick(child<QPushButton>(pane, "previous"), Qt::LeftButton);
        QCOMPARE(child<QComboBox>(pane, "page_select")->currentIndex(), 1);
        pane.show_page(-5);
        QCOMPARE(arrows(pane), (Arrows{false, true}));

        pane.load_preview(folder(), {"one.pdf"}, defaults());
        QVERIFY(settled(pane));
        QCOMPARE(arrows(pane), (Arrows{false, false}));
        // A set of one page has no neighbours, so both arrows are off, but unlike in an empty pane
        // the selector stays usable.
        QVERIFY(child<QComboBox>(pane, "page_select")->isEnabled());
    }

    void cache_keeps_the_last_eight_shown() {
        put("ten.pdf", pages_of(10));
        PreviewPane pane;
        pane.load_preview(folder(), {"ten.pdf"}, defaults());
        // Shows nine pages, places 0 to 8, one more than the cache holds, so place 0, shown
        // longest ago, drops out. Waiting for each page matters, since a page stepped past is not
        // cached.
        for (int i = 0; i <= 8; ++i) {
            pane.show_page(i);
            QVERIFY(settled(pane));
        }
        QCOMPARE(pane.cached_entries(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
        // Cached pages are shown without reading the file again.
        QVERIFY(QFile::remove(file("ten.pdf")));
        pane.show_page(1);
        QVERIFY(!pane.current_image().isNull());
        // The list runs from the page shown longest ago to the one shown last: showing place 1
        // again moves it to the end without evicting anything.
        QCOMPARE(pane.cached_entries(), (QList<int>{2, 3, 4, 5, 6, 7, 8, 1}));

        // Place 9 is not cached and needs the file back. It pushes out place 2, now the oldest;
        // place 1 survives because it was shown again, which a cache ordered by first rendering
        // would not manage.
        put("ten.pdf", pages_of(10));
        pane.show_page(9);
        QVERIFY(settled(pane));
        QCOMPARE(pane.cached_entries(), (QList<int>{3, 4, 5, 6, 7, 8, 1, 9}));
    }

    void label_that_does_not_fit() {
        put("a.pdf", pages_of(1));
        fixture::Page tiny = text_page();
        // 40 by 40 points, too small for the default label. a.pdf takes place 0, so this page is
        // place 2, between two ordinary pages of the same file.
        tiny.media_box = "0 0 40 40";
        fixture::Document mixed = pages_of(1);
        mixed.pages.push_back(tiny);
        mixed.pages.push_back(text_page());
        put("b.pdf", mixed);

        QWidget window;
        // The window owns the pane through the parent pointer. Showing it matters, as the resize
        // further down has to reach a laid-out pane.
        auto* pane = new PreviewPane(&window);
        window.resize(500, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        pane->load_preview(folder(), {"a.pdf", "b.pdf"}, defaults());
        QVERIFY(settled(*pane));
        pane->show_page(2);
        QVERIFY(settled(*pane));
        const QString expected = "Vorschau konnte nicht erstellt werden:\n"
                                 "Text passt mit diesen Einstellungen nicht auf die Seite.";
        QCOMPARE(label_text(*pane), expected);
        // A page that fails leaves no image behind and is not cached, but it still counts as a
        // place: the arrows lead past it both ways.
        QVERIFY(pane->current_image().isNull());
        QCOMPARE(pane->cached_entries(), (QList<int>{0}));
        QCOMPARE(arrows(*pane), (Arrows{true, true}));

        // A resize rescales the page on show; it must not put an older pixmap back in place of the
        // message.
        window.resize(640, 800);
        QTest::qWait(50);
        QCOMPARE(label_text(*pane), expected);

        QTest::mouseClick(child<QPushButton>(*pane, "next"), Qt::LeftButton);
        QVERIFY(settled(*pane));
        QVERIFY(!pane->current_image().isNull());
        QVERIFY(!child<QLabel>(*pane, "image")->pixmap().isNull());
        // Place 1 was never asked for and place 2 failed, which leaves 0 and 3.
        QCOMPARE(pane->cached_entries(), (QList<int>{0, 3}));
    }

    void no_file_opens() {
        put("a.pdf", pages_of(1));
        write_file(file("broken.pdf"), "not a pdf");
        QWidget window;
        auto* pane = new PreviewPane(&window);
        window.resize(500, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // First a set that works, so that the failing one afterwards has a page, entries and
        // arrows to clear away.
        pane->load_preview(folder(), {"a.pdf"}, defaults());
        QVERIFY(settled(*pane));
        QVERIFY(!child<QLabel>(*pane, "image")->pixmap().isNull());

        // A file that is no PDF and one that does not exist lead to the same message, since
        // neither adds a page to the list.
        pane->load_preview(folder(), {"broken.pdf", "missing.pdf"}, defaults());
        QVERIFY(settled(*pane));
        QCOMPARE(label_text(*pane), QString("Es konnte keine PDF-Seite geladen werden."));
        QCOMPARE(arrows(*pane), (Arrows{false, false}));
        QVERIFY(!child<QComboBox>(*pane, "page_select")->isEnabled());
        QCOMPARE(child<QComboBox>(*pane, "page_select")->count(), 0);
        // The earlier page must not return when the pane lays itself out anew, so its pixmap has
        // to be gone and not merely covered by the text.
        window.resize(700, 900);
        QTest::qWait(50);
        QCOMPARE(label_text(*pane), QString("Es konnte keine PDF-Seite geladen werden."));
        QVERIFY(child<QLabel>(*pane, "image")->pixmap().isNull());
    }

    void page_is_scaled_into_the_room() {
        put("a.pdf", pages_of(1));
        QWidget window;
        auto* pane = new PreviewPane(&window);
        window.resize(500, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        pane->load_preview(folder(), {"a.pdf"}, defaults());
        QVERIFY(settled(*pane));
        // The page measures 595.28 by 841.89 points; doubled and rounded, that gives the size
        // expected below.
        const QSize full = pane->current_image().size();
        // A4 at zoom 2.
        QCOMPARE(full, QSize(1191, 1684));
        window.resize(450, 500);
        pane->resize(450, 500);
        // The pane leaves 24 pixels of the viewport free in each direction, and the page takes the
        // largest size within the rest that keeps its proportions.
        const QSize room = child<QScrollArea>(*pane, "scroll")->viewport()->size() - QSize(24, 24);
        QTRY_COMPARE(child<QLabel>(*pane, "image")->pixmap().size(),
                     full.scaled(room, Qt::KeepAspectRatio));
        // Fitting changes the label's pixmap alone. The render keeps its full size, so a later
        // change of room can start from it again.
        QCOMPARE(pane->current_image().size(), full);
    }

    // A 10 pt label can be judged by eye: the keys and Ctrl with the wheel zoom in steps,
    // "Beschriftung vergrößert zeigen" brings the label's corner into view, Strg+0 fits
    // the page again.
    void zoom_shows_the_label_large() {
        put("a.pdf", pages_of(2, text_page("Oben")));
        QWidget window;
        auto* pane = new PreviewPane(&window);
        window.resize(560, 760);
        pane->resize(540, 740);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Options s = defaults();
        s.prefix = "Anlage K";
        pane->load_preview(folder(), {"a.pdf"}, s);
        QVERIFY(settled(*pane));
        auto* image = child<QLabel>(*pane, "image");
        // Kept for the end of the test, where Ctrl+0 has to bring back exactly this size.
        const QSize fitted = image->pixmap().size();
        // Points become pixels through the pane's own resolution, so the test holds on screens of
        // differing density. At 96 dpi, 100 percent gives 595.28 × 96 / 72, rounded 794 pixels,
        // and 300 percent gives 2381.
        const auto a4_width_at = [&](int percent) {
            return qRound(595.28 * percent / 100.0 * pane->logicalDpiX() / 72.0);
        };

        QTest::keyClick(&window, Qt::Key_Plus, Qt::ControlModifier);
        // zoom() is 0 while the page is fitted; the first step up from there goes to 100 percent,
        // whatever scale the fit had.
        QCOMPARE(pane->zoom(), 100);
        QVERIFY(settled(*pane));
        QVERIFY(std::abs(image->pixmap().width() - a4_width_at(100)) <= 1);
        QWidget* viewport = child<QScrollArea>(*pane, "scroll")->viewport();
        const QPointF middle = QRectF(viewport->rect()).center();
        // An angle of 120 is one notch of a common mouse wheel, turned away from the user. The
        // event goes to the viewport, which is where a real wheel event over the page arrives.
        QWheelEvent wheel(middle, viewport->mapToGlobal(middle), {}, {0, 120}, Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        QCOMPARE(pane->zoom(), 150);

        child<QPushButton>(*pane, "label_corner")->click();
        // The button goes straight to 300 percent from whichever step was set, here 150.
        QCOMPARE(pane->zoom(), 300);
        QVERIFY(settled(*pane));
        QVERIFY(std::abs(image->pixmap().width() - a4_width_at(300)) <= 1);
        const auto* scroll = child<QScrollArea>(*pane, "scroll");
        // Waits for a scroll range to exist. Without this check, the comparison after it could
        // pass with value and maximum both 0, before the enlarged page is laid out.
        QTRY_VERIFY(scroll->horizontalScrollBar()->maximum() > 0);
        QTRY_COMPARE(scroll->horizontalScrollBar()->value(),
                     scroll->horizontalScrollBar()->maximum());
        QTRY_COMPARE(scroll->verticalScrollBar()->value(), scroll->verticalScrollBar()->maximum());
        // The label at the bottom right is what the user sees.
        QVERIFY(has_dark_pixels(viewport->grab().toImage()));
        // Stepping on keeps the corner in view.
        pane->show_page(1);
        QVERIFY(settled(*pane));
        QTRY_COMPARE(scroll->verticalScrollBar()->value(), scroll->verticalScrollBar()->maximum());

        // Going back to the fit also releases the corner button, so the next page is not scrolled
        // to its label again.
        QTest::keyClick(&window, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(pane->zoom(), 0);
        QVERIFY(!child<QPushButton>(*pane, "label_corner")->isChecked());
        QVERIFY(settled(*pane));
        QCOMPARE(image->pixmap().size(), fitted);
    }

    // What the pane shows is what the run writes: compared with the numbered copy.
    void pane_shows_what_the_run_writes_data() {
        QTest::addColumn<int>("rotate");
        QTest::addColumn<bool>("joined_two_lines");
        QTest::newRow("rotated page") << 90 << false;
        QTest::newRow("two-line joined label") << 0 << true;
    }
    void pane_shows_what_the_run_writes() {
        QFETCH(int, rotate);
        QFETCH(bool, joined_two_lines);
        put("a.pdf", pages_of(2));
        fixture::Page page = text_page("Seite mit Inhalt");
        page.rotate = rotate;
        put("b.pdf", pages_of(2, page));
        Options s = defaults();
        s.prefix = "Anlage K";
        // The numbers start at 7 and b.pdf is the second file, so its label carries an 8. A pane
        // that numbered from 1, or ignored the file before, would differ from the run.
        s.start_no = 7;
        s.position = "Oben rechts";
        s.page_numbering = true;
        // With both positions the same, the attachment label and the page number are joined into
        // one text, here across a line break. In the other row they stand in two corners of a page
        // turned by 90 degrees.
        s.page_position = joined_two_lines ? "Oben rechts" : "Unten links";
        s.separator = joined_two_lines ? "Zeilenumbruch" : "Leerzeichen";
        const QStringList files{"a.pdf", "b.pdf"};

        Worker run(folder(), files, numbering_options(s));
        run.start();
        QVERIFY(run.wait(60000));
        const QString out = QDir(folder()).filePath("PDF_Ausgabe/b.pdf");
        QVERIFY(QFile::exists(out));
        PdfDocument numbered = open_pdf(out.toStdString());
        // The second page of b.pdf. In the pane it is place 3, since a.pdf takes places 0 and 1.
        PdfPage written = page_at(numbered, 1);
        const QImage expected = render(written);

        PreviewPane pane;
        pane.load_preview(folder(), files, s);
        // Asked for right after loading, possibly before the pages are listed; the pane has to
        // remember the place until they are.
        pane.show_page(3);
        QVERIFY(settled(pane));
        const QImage shown = pane.current_image().toImage();
        QCOMPARE(shown.size(), expected.size());
        QVERIFY2(differing_share(shown, expected) < 0.0005,
                 qPrintable(QString::number(differing_share(shown, expected))));
        // The label is there at all: the stamped page has more ink than the source page.
        PdfDocument source = open_pdf(file("b.pdf").toStdString());
        PdfPage unstamped = page_at(source, 1);
        // Two images without a label would also match each other. The surplus of more than 50 dark
        // pixels rules that out.
        QVERIFY(ink(shown) > ink(render(unstamped)) + 50);
        // The source file was only read.
        QCOMPARE(read_file(file("b.pdf")),
                 QByteArray::fromStdString(fixture::pdf_bytes(pages_of(2, page))));
    }

    // A numbered copy signed afterwards keeps its earlier label, which the signature covers:
    // the pane shows it beside the new label, as the run writes it.
    void signed_file_keeps_its_earlier_label() {
        // Three stages: a first run labels vertrag.pdf, the labelled copy is signed and saved as
        // a.pdf, and a second run with other settings labels that. The file the pane loads thus
        // already carries one label under its signature.
        put("vertrag.pdf", pages_of(1, text_page("Vertrag")));
        Options s = defaults();
        s.prefix = "Anhang";
        s.position = "Oben links";
        s.font_size = 24.0; // big enough to tell the page without it
        Worker first(folder(), {"vertrag.pdf"}, numbering_options(s));
        first.start();
        QVERIFY(first.wait(60000));
        const QString out = QDir(folder()).filePath("PDF_Ausgabe");
        if (sign_pdf(out + "/vertrag.pdf", file("a.pdf"), dir->filePath("signing")).isEmpty())
            QSKIP("openssl, NSS's certutil and pk12util and pdfsig are needed to sign a file");
        // Clears the first run's output and its source, so that what lies in the output folder
        // afterwards comes from the second run.
        QVERIFY(QDir(out).removeRecursively() && QFile::remove(file("vertrag.pdf")));

        s.prefix = "Anlage K";
        s.position = "Unten rechts";
        s.font_size = 10.0;
        Worker run(folder(), {"a.pdf"}, numbering_options(s));
        run.start();
        QVERIFY(run.wait(60000));
        // The earlier label, the page's own text and the new label stand side by side. This fixes
        // what the run wrote before the picture of it serves as the standard for the pane.
        QCOMPARE(text_on_page(out + "/a.pdf", 0), QString("Anhang 1 Vertrag Anlage K 1"));
        PdfDocument numbered = open_pdf((out + "/a.pdf").toStdString());
        PdfPage written = page_at(numbered, 0);
        const QImage expected = render(written);

        PreviewPane pane;
        pane.load_preview(folder(), {"a.pdf"}, s);
        QVERIFY(settled(pane));
        const QImage shown = pane.current_image().toImage();
        QVERIFY2(differing_share(shown, expected) < 0.0005,
                 qPrintable(QString::number(differing_share(shown, expected))));
    }

    // A footer line under the label: the selector marks its page, the pane outlines the
    // label in red and says so under the page. With shrinking on, the pane shows the page
    // shrunk as the run writes it, says by how much, and marks nothing.
    void covered_labels_are_shown_and_marked() {
        // The extra line near the top of the page is clear of the label. It gives the page
        // ordinary content that has to move as well once shrinking is on.
        const QStringList files = put_set_with_footer("BT /F1 12 Tf 100 700 Td (Vertrag) Tj ET\n");
        Options s = defaults();
        s.prefix = "Anlage K";

        PreviewPane pane;
        pane.load_preview(folder(), files, s);
        // The marks come from a survey that may still be going on after the page shown has
        // settled, hence a wait on the text itself. Entry 1 is the second page of a.pdf, the one
        // with the footer; entries 0 and 2 have nothing under their labels.
        QTRY_VERIFY(selector_items(pane).value(1).endsWith(" · Beschriftung überdeckt Inhalt"));
        QVERIFY(!selector_items(pane)[0].contains("überdeckt"));
        QVERIFY(!selector_items(pane)[2].contains("überdeckt"));
        auto* note = child<QLabel>(pane, "page_note");
        QVERIFY(settled(pane));
        QVERIFY(note->isHidden());
        pane.show_page(1);
        QVERIFY(settled(pane));
        QCOMPARE(note->text(),
                 QString("Die Beschriftung überdeckt auf dieser Seite Inhalt (rot umrandet)."));
        QVERIFY(!note->isHidden());
        const QImage outlined = pane.current_image().toImage();
        int red = 0;
        // Looks for the outline's exact colour in the bottom tenth of the right half, where the
        // label stands. In an image of 1191 by 1684, that means from row 1515 and column 595 on.
        // Asking for more than 100 pixels takes a real frame and not a few stray ones.
        for (int y = outlined.height() * 9 / 10; y < outlined.height(); ++y)
            for (int x = outlined.width() / 2; x < outlined.width(); ++x)
                red += outlined.pixel(x, y) == qRgb(0xd0, 0x10, 0x20) ? 1 : 0;
        QVERIFY2(red > 100, qPrintable(QString::number(red)));
        pane.show_page(0); // from the cache, note and all
        QVERIFY(note->isHidden());

        s.shrink_content = true;
        Worker run(folder(), files, numbering_options(s));
        run.start();
        QVERIFY(run.wait(60000));
        PdfDocument numbered = open_pdf(QDir(folder()).filePath("PDF_Ausgabe/a.pdf").toStdString());
        PdfPage written = page_at(numbered, 1);
        const QImage expected = render(written);

        // Loads the same files again with changed options. The earlier image, mark and note belong
        // to the options before, so none of them may carry over.
        pane.load_preview(folder(), files, s);
        pane.show_page(1);
        QVERIFY(settled(pane));
        QVERIFY2(note->text().startsWith("Seiteninhalt dieser Datei auf ") &&
                     note->text().endsWith(" % verkleinert."),
                 qPrintable(note->text()));
        const QImage shown = pane.current_image().toImage();
        QVERIFY2(differing_share(shown, expected) < 0.0005,
                 qPrintable(QString::number(differing_share(shown, expected))));
        QTest::qWait(500); // the survey of the set has had its time
        QVERIFY(!selector_items(pane).join(' ').contains("überdeckt"));
    }

    // Once the pane has surveyed a file, a run over the same files in the same order with
    // the same labels may take that survey; another order or other labels may not.
    void surveys_hold_for_a_run_with_the_same_labels() {
        const QStringList files = put_set_with_footer();
        Options s = defaults();
        s.prefix = "Anlage K";

        PreviewPane pane;
        pane.load_preview(folder(), files, s);
        // The mark in the selector is the outward sign that a.pdf has been surveyed; asking the
        // pane for its surveys earlier could find that file still open.
        QTRY_VERIFY(selector_items(pane).value(1).endsWith(" · Beschriftung überdeckt Inhalt"));
        const std::shared_ptr<FileSurveys> surveys = pane.file_surveys();
        QVERIFY(surveys);
        QVERIFY(surveys->hold_for(folder(), files, {}, numbering_options(s)));
        // Another order gives the files other numbers and so other label texts, which may cover
        // other content.
        QVERIFY(!surveys->hold_for(folder(), {"b.pdf", "a.pdf"}, {}, numbering_options(s)));
        Options bigger = s;
        bigger.font_size = 14.0;
        QVERIFY(!surveys->hold_for(folder(), files, {}, numbering_options(bigger)));
        // Merging changes what happens to the finished pages and not the labels on them, so the
        // survey still holds.
        Options merged = s;
        merged.merge = true;
        QVERIFY(surveys->hold_for(folder(), files, {}, numbering_options(merged)));

        // Asks for the first file with no pages before it. Covered pages count from 0, so the 1
        // below is the second page, the one with the footer.
        const std::optional<FileSurvey> made = surveys->made(0, 0);
        QVERIFY(made);
        QVERIFY(made->covered_pages == std::vector<int>{1});
        QCOMPARE(made->pages, 2);
        QVERIFY(!surveys->made(0, 1)); // made with other pages before it
    }

    // What the pane shows is today's render of the page, pixel for pixel, and its fit
    // into the room is the one the pane always made.
    void pane_shows_the_render_unchanged() {
        put("a.pdf", pages_of(1, text_page("Seite mit Inhalt")));
        QWidget window;
        auto* pane = new PreviewPane(&window);
        window.resize(500, 700);
        pane->resize(500, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        pane->load_preview(folder(), {"a.pdf"}, defaults());
        QVERIFY(settled(*pane));

        const NumberingOptions options = numbering_options(defaults());
        // Calls the pane's renderer directly, on the test's own thread, for the same page and
        // options. The answer is a variant, and a PageImage in it means the page was rendered.
        auto rendered = render_stamped_page({file("a.pdf").toStdString(), &options, 0, 0, 0});
        QVERIFY(std::holds_alternative<PageImage>(rendered));
        const PageImage& page = std::get<PageImage>(rendered);
        // This QImage wraps the samples without copying them, so `rendered` has to stay alive as
        // long as the image is in use.
        const QImage samples(page.samples.data(), page.width, page.height, page.stride,
                             QImage::Format_RGB888);
        QCOMPARE(pane->current_image().toImage().convertToFormat(QImage::Format_RGB888), samples);
        const QSize room = child<QScrollArea>(*pane, "scroll")->viewport()->size() - QSize(24, 24);
        // Repeats the pane's scaling with the same room, proportions and smoothing. The comparison
        // is exact, so a change to any of the three in the pane fails the test.
        const QPixmap fitted =
            QPixmap::fromImage(samples).scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QCOMPARE(child<QLabel>(*pane, "image")->pixmap().toImage(), fitted.toImage());
    }

    // While a page takes seconds to render, the pane keeps the page before with a note,
    // and the GUI thread goes on handling events. Then two heavy pages render at once
    // while the pane is resized: scaling the page shown must not wait for them either.
    void heavy_page_leaves_the_window_responsive() {
        // Place 0 is light and places 1 to 3 are heavy: the first is waited out alone, the other
        // two are meant to overlap.
        fixture::Document doc = with_heavy_page(1, 0);
        doc.pages.push_back(heavy_page());
        doc.pages.push_back(heavy_page());
        put("a.pdf", doc);
        QWidget window;
        auto* pane = new PreviewPane(&window);
        window.resize(560, 760);
        pane->resize(500, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        pane->load_preview(folder(), {"a.pdf"}, defaults());
        QVERIFY(settled(*pane));
        // The cache key changes with the pixmap's content, so it tells whether the label still
        // holds the very same page without comparing pixels.
        const qint64 page_before = child<QLabel>(*pane, "image")->pixmap().cacheKey();

        LatencyProbe probe(*pane);
        pane->show_page(1);
        // show_page() has returned while the page is still being made, so the work did not happen
        // inside the call.
        QVERIFY(pane->rendering());
        QCOMPARE(child<QLabel>(*pane, "busy")->text(), QString("Seite wird dargestellt …"));
        QVERIFY(child<QLabel>(*pane, "busy")->isVisible());
        QCOMPARE(child<QLabel>(*pane, "image")->pixmap().cacheKey(), page_before);
        QVERIFY(settled(*pane));
        const qint64 render_ms = probe.elapsed();
        std::printf("heavy page: rendered in %lld ms, longest pause of the GUI thread %lld ms\n",
                    render_ms, probe.longest_pause);
        // The render lasted long enough for the probe to tell a blocked loop.
        QVERIFY2(probe.ticks_while_rendering >= 20,
                 qPrintable(QString::number(probe.ticks_while_rendering)));
        // 50 ms is ten times the tick interval: enough for a paint or a busy machine, far below
        // the time a heavy page needs.
        QVERIFY2(probe.longest_pause < 50, qPrintable(QString::number(probe.longest_pause)));
        QVERIFY(!child<QLabel>(*pane, "busy")->isVisible());
        QVERIFY(child<QLabel>(*pane, "image")->pixmap().cacheKey() != page_before);

        LatencyProbe crowded(*pane);
        pane->show_page(2);
        // Gives the render of place 2 time to get under way, so that asking for place 3 leaves two
        // heavy jobs running side by side.
        QTest::qWait(100);
        pane->show_page(3);
        pane->resize(520, 740);
        QVERIFY(settled(*pane));
        std::printf("two heavy pages and a resize: longest pause of the GUI thread %lld ms\n",
                    crowded.longest_pause);
        QVERIFY2(crowded.longest_pause < 50, qPrintable(QString::number(crowded.longest_pause)));
        // Place 2 was stepped past before it was done, so it is absent although its render had
        // begun.
        QCOMPARE(pane->cached_entries(), (QList<int>{0, 1, 3}));
    }

    // A heavy page that the user has moved on from, by the arrows or a new load, is
    // rendered to the end but never shown nor cached.
    void page_moved_on_from_is_never_shown_data() {
        QTest::addColumn<bool>("new_load");
        QTest::newRow("next page") << false;
        QTest::newRow("new load") << true;
    }
    void page_moved_on_from_is_never_shown() {
        QFETCH(bool, new_load);
        // Place 1 is the heavy page, with a light one on either side to come from and to go on to.
        put("a.pdf", with_heavy_page(1, 1));
        put("b.pdf", pages_of(2));
        PreviewPane pane;
        pane.load_preview(folder(), {"a.pdf"}, defaults());
        QVERIFY(settled(pane));
        // Made after the first page has settled, so the spy counts only what is shown from the
        // heavy request onwards.
        QSignalSpy shown(&pane, &PreviewPane::page_shown);
        pane.show_page(1);
        // Long enough for the job to be under way.
        QTest::qWait(100);
        if (new_load)
            pane.load_preview(folder(), {"b.pdf"}, defaults());
        else
            pane.show_page(2);
        QVERIFY(settled(pane));
        const qint64 wanted = pane.current_image().cacheKey();
        // The wanted page is already on screen, but the heavy job may still be running. Its late
        // result is the one that could replace the page, so the checks wait for its end and then
        // let the event loop handle what it sent.
        QVERIFY(preview_threads()->waitForDone(60000));
        QTest::qWait(50);

        QCOMPARE(shown.size(), 1);
        // The new load starts at its first page, place 0; stepping on goes to place 2. A 1 here
        // would be the heavy page.
        QCOMPARE(shown[0][0].toInt(), new_load ? 0 : 2);
        QCOMPARE(pane.current_image().cacheKey(), wanted);
        QVERIFY(!pane.cached_entries().contains(1));
        QVERIFY(!pane.rendering());
    }

    // The job outlives the pane: it ends on its own and touches nothing of it.
    void pane_closed_while_rendering() {
        // The heavy page is the first and sole page, so loading alone starts its render.
        put("a.pdf", with_heavy_page(0, 0));
        auto pane = std::make_unique<PreviewPane>();
        pane->load_preview(folder(), {"a.pdf"}, defaults());
        QTest::qWait(100);
        QVERIFY(pane->rendering());
        pane.reset();
        // The work now ends with no pane to report to. The turn of the event loop after it gives a
        // leftover delivery the chance to do harm while the test is still watching.
        QVERIFY(preview_threads()->waitForDone(60000));
        QTest::qWait(50);
    }

    // A new listing of the set stays on the page shown where the set still has it.
    void reload_stays_on_the_page_shown_data() {
        // A set is written as name:pages entries, and the page shown beforehand is given as a
        // place counted from 0. Place 3 of a.pdf:2, b.pdf:3 is the second page of b.pdf, which
        // reads 4/5. With b.pdf in front, the same page moves to 2/5 and its attachment number
        // from 2 to 1.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("expected");
        QTest::newRow("same set") << QStringList{"a.pdf:2", "b.pdf:3"} << 3
                                  << QStringList{"a.pdf:2", "b.pdf:3"}
                                  << "b.pdf · Seite 2 · Anhang 2 (4/5)";
        QTest::newRow("other order")
            << QStringList{"a.pdf:2", "b.pdf:3"} << 3 << QStringList{"b.pdf:3", "a.pdf:2"}
            << "b.pdf · Seite 2 · Anhang 1 (2/5)";
        QTest::newRow("page gone: the file's first page")
            << QStringList{"a.pdf:2", "b.pdf:3"} << 4 << QStringList{"a.pdf:2", "b.pdf:1"}
            << "b.pdf · Seite 1 · Anhang 2 (3/3)";
        QTest::newRow("file gone: the first page")
            << QStringList{"a.pdf:2", "b.pdf:3"} << 3 << QStringList{"c.pdf:1", "a.pdf:2"}
            << "c.pdf · Seite 1 · Anhang 1 (1/3)";
    }
    void reload_stays_on_the_page_shown() {
        QFETCH(QStringList, before);
        QFETCH(int, shown);
        QFETCH(QStringList, after);
        QFETCH(QString, expected);
        // Writes the set to disk and returns its names in order. Files of the earlier set that the
        // new one leaves out stay in the folder, so in the last row b.pdf is gone from the list
        // and not from the disk.
        const auto write_set = [&](const QStringList& set) {
            QStringList names;
            for (const QString& entry : set) {
                const QStringList parts = entry.split(':');
                put(parts[0], pages_of(parts[1].toInt()));
                names << parts[0];
            }
            return names;
        };
        PreviewPane pane;
        pane.load_preview(folder(), write_set(before), defaults());
        pane.show_page(shown);
        QVERIFY(settled(pane));
        // reload_preview() carries the page over by file and page; load_preview(), as used for the
        // first set, begins a set anew.
        pane.reload_preview(folder(), write_set(after), defaults());
        QVERIFY(settled(pane));
        QCOMPARE(child<QComboBox>(pane, "page_select")->currentText(), expected);
        QVERIFY(!pane.current_image().isNull());
    }

    // Form values, the order and a template reach the page shown after a short pause;
    // the button refreshes at once, on the same page.
    void preview_follows_the_form() {
        put("a.pdf", pages_of(2));
        put("b.pdf", pages_of(3));
        Settings stored = Settings::object();
        stored["folder"] = folder().toStdString();
        // The template stores a start number and nothing else, so what changes on loading it is
        // easy to tell in the selector.
        stored["templates"] = {{"Neun", parse_settings(R"({"start_no": 9})")}};
        write_file(dir->filePath(SETTINGS), QByteArray::fromStdString(settings_text(stored)));
        Main w;
        auto* pane = w.findChild<PreviewPane*>();
        QVERIFY(pane);
        auto* page = child<QComboBox>(w, "page_select");
        auto* refresh = w.findChild<QTimer*>("preview_refresh");
        QVERIFY(refresh);
        QCOMPARE(refresh->interval(), 300);
        // Opening the window loads the stored folder at once, without going through the pause.
        QVERIFY(!refresh->isActive());
        QVERIFY(settled(*pane));
        page->setCurrentIndex(3);
        QVERIFY(settled(*pane));
        QCOMPARE(page->currentText(), QString("b.pdf · Seite 2 · Anhang 2 (4/5)"));

        // Two changes in quick succession, as when a spin box is clicked repeatedly. The text
        // keeps the old number as long as the timer runs, then goes to the last value: start 5
        // makes b.pdf, the second file, number 6.
        child<QSpinBox>(w, "start")->setValue(4);
        child<QSpinBox>(w, "start")->setValue(5);
        QVERIFY(refresh->isActive());
        QCOMPARE(page->currentText(), QString("b.pdf · Seite 2 · Anhang 2 (4/5)"));
        QTRY_COMPARE(page->currentText(), QString("b.pdf · Seite 2 · Anhang 6 (4/5)"));
        QVERIFY(settled(*pane));
        QVERIFY(!pane->current_image().isNull());

        auto* list = child<QListWidget>(w, "list");
        // Moves b.pdf to the top. It takes the start number 5 itself, and its second page goes
        // from place 4 to place 2, while the pane stays on that page.
        list->setCurrentRow(1);
        button(w, "Nach oben")->click();
        QTRY_COMPARE(page->currentText(), QString("b.pdf · Seite 2 · Anhang 5 (2/5)"));

        child<QComboBox>(w, "template")->setCurrentText("Neun");
        button(w, "Laden")->click();
        QTRY_COMPARE(page->currentText(), QString("b.pdf · Seite 2 · Anhang 9 (2/5)"));

        // With b.pdf in front, index 4 is the second page of a.pdf. Start number 1 then makes
        // a.pdf, now the second file, number 2.
        page->setCurrentIndex(4);
        child<QSpinBox>(w, "start")->setValue(1);
        QTest::mouseClick(child<QPushButton>(w, "preview_button"), Qt::LeftButton);
        // The button does the pending refresh itself and stops the timer, so the same change is
        // not rendered a second time after the pause.
        QVERIFY(!refresh->isActive());
        QCOMPARE(page->currentText(), QString("a.pdf · Seite 2 · Anhang 2 (5/5)"));
        QCOMPARE(child<QLabel>(w, "muted")->text(), QString("Vorschau aktualisiert."));
        QVERIFY(settled(*pane));
        // Following the form must happen without a prompt and without an error that ends up in the
        // log.
        QVERIFY(answers->warnings.isEmpty());
        QVERIFY(unhandled->messages.isEmpty());
    }

    // The preview renders on the pool's threads while a batch run numbers the same files
    // on its own: each has its own MuPDF context. Run under ThreadSanitizer, this is the
    // test that shows the two share nothing unguarded.
    void preview_renders_beside_a_batch_run() {
        QStringList files;
        // Six files of twelve pages make the 72 places that the loop below steps through in
        // threes.
        for (int i = 1; i <= 6; ++i) {
            files << QStringLiteral("Anhang %1.pdf").arg(i);
            put(files.last(), pages_of(12, text_page(QStringLiteral("Anhang %1").arg(i))));
        }
        Options s = defaults();
        s.page_numbering = true;
        s.merge = true;
        Worker run(folder(), files, numbering_options(s));
        PreviewPane pane;
        pane.load_preview(folder(), files, s);
        // The facts of the files are learned before the run starts, so the page requests in the
        // loop do render while the run is working.
        QVERIFY(settled(pane));
        run.start();
        // Quick steps leave jobs of pages stepped past running beside the latest one.
        for (int place = 0; place < 72; place += 3) {
            pane.show_page(place);
            pane.show_page(place + 1);
            pane.show_page(place + 2);
            QVERIFY(settled(pane));
        }
        // Both sides have to be finished before the results are counted: the run on its own thread
        // and the renders of pages stepped past on the pool's.
        QVERIFY(run.wait(120000));
        QVERIFY(preview_threads()->waitForDone(60000));
        // At least the 24 pages waited for were cached in turn, far more than the eight that are
        // kept.
        QCOMPARE(pane.cached_entries().size(), 8);
        QVERIFY(!pane.current_image().isNull());
        const QDir out(QDir(folder()).filePath("PDF_Ausgabe"));
        // Six numbered copies and the merged document.
        QCOMPARE(out.entryList({"*.pdf"}, QDir::Files).size(), 7);
    }

    void preview_button_without_files() {
        Main w;
        // No settings were written for this test, so the window has no folder. The click has to
        // end in the warning, recorded here as title and text around a bar, and must leave the
        // status line as it was.
        QTest::mouseClick(child<QPushButton>(w, "preview_button"), Qt::LeftButton);
        QCOMPARE(answers->warnings,
                 QStringList{"Lumarek|Bitte zuerst einen Ordner mit PDFs auswählen."});
        QCOMPARE(child<QLabel>(w, "muted")->text(), QString("Bereit."));
    }

    // With long names in the set, the dock keeps its share and the form needs no
    // horizontal scroll bar, down to the window's minimum size.
    void window_with_a_set_loaded_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("dock_width");
        QTest::newRow("start size") << QSize(1480, 860) << 488;   // a third
        QTest::newRow("minimum size") << QSize(1100, 700) << 430; // its minimum
    }
    void window_with_a_set_loaded() {
        QFETCH(QSize, size);
        QFETCH(int, dock_width);
        const QString long_name =
            "Anhang 10 Schriftverkehr mit der Gegenseite vom 12.03.2024 und Anlagen.pdf";
        put(long_name, pages_of(2));
        put("Anhang 1.pdf", pages_of(1));
        Settings stored = Settings::object();
        stored["folder"] = folder().toStdString();
        stored["page_numbering"] = true;
        // A template name of 288 characters. A selector that took its width from its longest entry
        // would push the form far beyond the window.
        stored["templates"] = {
            {QString("Vorlage mit einem sehr langen Namen ").repeated(8).toStdString(),
             Settings::object()}};
        write_file(dir->filePath(SETTINGS), QByteArray::fromStdString(settings_text(stored)));

        Main w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.resize(size);
        auto* dock = child<QDockWidget>(w, "previewDock");
        // The dock gets its width in a layout pass after the resize, so the test waits for it
        // instead of reading it once.
        QTRY_COMPARE(dock->width(), dock_width);
        auto* central = child<QScrollArea>(w, "formArea");
        QTRY_COMPARE(central->horizontalScrollBar()->maximum(), 0);
        // The scroll bar's range speaks of the layout as it is now; this asks the form itself
        // whether its narrowest width fits the viewport, and so also catches a form squeezed below
        // what it needs.
        QVERIFY(central->widget()->minimumSizeHint().width() <= central->viewport()->width());
    }
};

LUMAREK_GUI_TEST_MAIN(PreviewTest)
#include "preview_test.moc"
