#include "tests/engine/readback.h"
#include "tests/support/test_files.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace lumarek::testing;

namespace {

struct Run {
    int exit_code = -1;
    QString out;
    QString err;
};

Run batch(const QStringList& args) {
    const ToolRun run = run_tool(LUMAREK_BATCH, args);
    return {run.exit_code, QString::fromUtf8(run.out), QString::fromUtf8(run.err)};
}

} // namespace

class CliTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

  private slots:
    void initTestCase() {
        if (!readers_available())
            QSKIP("poppler-utils and qpdf are needed to read files back");
    }

    void usage_errors_exit_with_two_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("settings");
        QTest::newRow("no folder") << QStringList() << QByteArray();
        QTest::newRow("unknown option") << QStringList{"--schnell", "."} << QByteArray();
        QTest::newRow("folder missing") << QStringList{"/nicht/vorhanden"} << QByteArray();
        QTest::newRow("settings not JSON") << QStringList{"."} << QByteArray("{\"merge\": ");
        QTest::newRow("settings not an object") << QStringList{"."} << QByteArray("[1, 2]");
        QTest::newRow("settings unreadable")
            << QStringList{".", "--settings", "/nicht/da.json"} << QByteArray();
    }
    void usage_errors_exit_with_two() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, settings);
        if (args.contains("."))
            args.replace(args.indexOf("."), dir.path());
        if (!settings.isEmpty()) {
            write_file(path("s.json"), settings);
            args << "--settings" << path("s.json");
        }
        const Run run = batch(args);
        QCOMPARE(run.exit_code, 2);
        QVERIFY(!run.err.trimmed().isEmpty());
    }

    void help_explains_the_call() {
        const Run run = batch({"--help"});
        QCOMPARE(run.exit_code, 0);
        QVERIFY(run.out.startsWith("Aufruf: lumarek-batch ORDNER"));
    }

    // The window's order and defaults: natural order, start 1, bottom right, 10 pt,
    // margins of 8.5 mm; millimetre margins are turned into points as the form does.
    void numbers_the_folder_like_the_window() {
        write_fixture(path("Anhang 10.pdf"), one_page(text_page("zehn")));
        write_fixture(path("Anhang 2.PDF"), one_page(text_page("zwei")));
        write_file(path("kaputt.pdf"), "kein PDF");
        write_file(path("notiz.txt"), "keine Anlage");

        Run run = batch({dir.path()});
        QCOMPARE(run.exit_code, 1);
        QCOMPARE(run.out.split('\n').mid(0, 3),
                 (QStringList{"[1/3] Bearbeitet: Anhang 2.PDF", "[2/3] Bearbeitet: Anhang 10.pdf",
                              "[3/3] Bearbeitet: kaputt.pdf"}));
        QVERIFY(run.err.startsWith("Fehler: kaputt.pdf: "));
        const QRectF one = box_of(words_on_page(path("PDF_Ausgabe/Anhang 2.PDF"), 0), "1");
        QVERIFY(near(one.right(), 595.28 - 24.09448818897638));
        QVERIFY(near(one.bottom(), 841.89 - 24.09448818897638));
        QCOMPARE(text_on_page(path("PDF_Ausgabe/Anhang 10.pdf"), 0), QString("zehn 2"));

        QFile::remove(path("kaputt.pdf"));
        write_file(path("s.json"), R"({"prefix": "Anlage K", "position": "Oben links",
                                      "margin_x_mm": 20, "margin_y_mm": 12.34, "merge": true})");
        run = batch({dir.path(), "--settings", path("s.json")});
        QCOMPARE(run.exit_code, 0);
        QVERIFY(run.err.isEmpty());
        const QString merged = path("PDF_Ausgabe/Alle_Anhänge_nummeriert.pdf");
        QCOMPARE(text_on_page(merged, 1), QString("Anlage K 2 zehn"));
        const QRectF anlage = box_of(words_on_page(merged, 0), "Anlage");
        QVERIFY(near(anlage.left(), 20 * 72 / 25.4));
        QVERIFY(near(anlage.top(), 12.3 * 72 / 25.4)); // the field shows one decimal
    }
};

QTEST_MAIN(CliTest)
#include "cli_test.moc"
