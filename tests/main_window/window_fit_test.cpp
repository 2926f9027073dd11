// The window fits the screen it opens on, and the run row stays in reach however little
// height the form gets. CMake runs this test once on a desktop screen and once on a
// laptop screen.

#include "config/paths.h"
#include "config/settings_file.h"
#include "tests/support/gui_test_main.h"
#include "tests/support/test_files.h"
#include "tests/support/window_lookup.h"
#include "ui/dialogs/result_box.h"
#include "ui/window/main_window.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace lumarek;
using namespace lumarek::testing;

namespace {

// Whole and inside the window, not hidden in the scrolling form.
bool in_reach(const QWidget& window, const QWidget* widget) {
    const QRect where(widget->mapTo(&window, QPoint(0, 0)), widget->size());
    const auto* form_area = window.findChild<QScrollArea*>("formArea");
    return widget->isVisible() && window.rect().contains(where) && !form_area->isAncestorOf(widget);
}

} // namespace

class WindowFitTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

  private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        redirect_app_dir(dir.path());
        // Forty files: the list alone wants more height than any screen here has.
        const QString folder = dir.filePath("Akte");
        QDir().mkpath(folder);
        for (int i = 1; i <= 40; ++i)
            write_file(QDir(folder).filePath(QStringLiteral("Anhang %1.pdf").arg(i)), {});
        Settings s = Settings::object();
        s["folder"] = folder.toStdString();
        save_settings(s);
    }

    void opens_within_the_screen() {
        struct Expected {
            QSize screen, size;
            QPoint position;
        };
        const Expected table[] = {
            {{1920, 1080}, {1480, 860}, {220, 110}}, // room to spare: its own size, centred
            {{1366, 768}, {1366, 768}, {0, 0}},      // a laptop: the whole free area
        };
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        for (const Expected& expected : table) {
            if (expected.screen != screen)
                continue;
            Main w;
            QCOMPARE(w.size(), expected.size);
            QCOMPARE(w.pos(), expected.position);
            QCOMPARE(w.minimumSize(), QSize(1100, 700));
            return;
        }
        QFAIL("the test runs on a screen it has no expectation for");
    }

    void run_row_stays_in_reach_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("as opened") << QSize();
        QTest::newRow("minimum") << QSize(1100, 700);
    }
    void run_row_stays_in_reach() {
        QFETCH(QSize, size);
        Main w;
        if (size.isValid())
            w.resize(size);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.frameGeometry().bottom() <
                QGuiApplication::primaryScreen()->availableGeometry().bottom() + 1);
        for (const QWidget* widget : {static_cast<QWidget*>(child<QCheckBox>(w, "merge")),
                                      static_cast<QWidget*>(button(w, "Vorschau aktualisieren")),
                                      static_cast<QWidget*>(button(w, "PDFs erstellen")),
                                      static_cast<QWidget*>(child<QProgressBar>(w, "progress")),
                                      static_cast<QWidget*>(child<QLabel>(w, "muted"))})
            QVERIFY2(in_reach(w, widget), qPrintable(widget->objectName()));
        // The list got what height was left, and the form scrolls for the rest.
        QCOMPARE(rows(w).size(), 40);
    }

    // A 1366 × 768 laptop less its panel and the title bar: the whole form without
    // scrolling, and ten rows of the list beside it.
    void laptop_shows_the_form_whole_and_ten_rows() {
        Main w;
        w.resize(1366, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const auto* form_area = w.findChild<QScrollArea*>("formArea");
        QCOMPARE(form_area->verticalScrollBar()->maximum(), 0);
        QCOMPARE(form_area->horizontalScrollBar()->maximum(), 0);
        const auto* list = child<QListWidget>(w, "list");
        QVERIFY(!form_area->isAncestorOf(list));
        QCOMPARE_GE(list->viewport()->height() / list->sizeHintForRow(0), 10);
        for (const QWidget* widget : {static_cast<QWidget*>(button(w, "Nach oben")),
                                      static_cast<QWidget*>(button(w, "Verzeichnis kopieren")),
                                      static_cast<QWidget*>(child<QCheckBox>(w, "recognize_text")),
                                      static_cast<QWidget*>(child<QCheckBox>(w, "reduce_photos")),
                                      static_cast<QWidget*>(button(w, "PDFs erstellen"))})
            QVERIFY2(in_reach(w, widget), qPrintable(widget->objectName()));
    }

    // A result box with a long text and many details stays within the screen's free area,
    // less room for its title bar, also with the details unfolded; the details then show
    // some lines, and the text the rest of the room.
    void result_box_fits_with_details_open() {
        ResultBox box(nullptr, QMessageBox::Critical, "Lumarek",
                      QString("b.pdf: Die Datei ist beschädigt.\n").repeated(60), "Zusammenfassung",
                      QString("b.pdf: Die Datei ist beschädigt.\n").repeated(300),
                      QDialogButtonBox::Ok);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        child<QPushButton>(box, "detailsButton")->click();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const int title_bar = 48;
        QVERIFY2(box.frameGeometry().top() >= area.top() &&
                     box.frameGeometry().bottom() + title_bar <= area.bottom() + 1,
                 qPrintable(QString("%1 to %2")
                                .arg(box.frameGeometry().top())
                                .arg(box.frameGeometry().bottom())));
        const auto* details = child<QPlainTextEdit>(box, "details");
        QVERIFY(details->isVisible());
        QCOMPARE_GE(details->height(), 4 * details->fontMetrics().lineSpacing());
        QCOMPARE_GT(child<QScrollArea>(box, "messageArea")->height(), 0);
    }
};

LUMAREK_GUI_TEST_MAIN(WindowFitTest)
#include "window_fit_test.moc"
