/*
 * Drives the collected outputs of a run by hand: files are taken into the merged file, kept as
 * single copies or given back after a failure, and finish() then closes the run. The sources are
 * written once, with 2, 1 and 1 pages, and the output folder is emptied before each case. Results
 * are judged by reading the files back with poppler and qpdf and by the counts and sizes that
 * finish() returns. The last case tests the error list alone, without any PDF.
 */
#include "engine/outputs/run_outputs.h"
#include "engine/pdf/pdf_document.h"
#include "tests/engine/readback.h"
#include "tests/engine/stored_numbering.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using namespace lumarek;
using namespace lumarek::testing;

namespace {

// Merging is on in both variants, so the argument decides just whether an index is wanted as well.
NumberingOptions output_options(bool index) {
    return numbering_of(Settings{{"start_no", 1},
                                 {"prefix", "Anlage"},
                                 {"position", "Unten rechts"},
                                 {"font_size", 10.0},
                                 {"margin_x", 24.09},
                                 {"margin_y", 24.09},
                                 {"merge", true},
                                 {"attachment_index", index}});
}

// Each page carries the name and its number from 1, such as "a-2", so the text of a merged page
// tells which source page it came from.
fixture::Document pages(const QString& name, int count) {
    fixture::Document doc;
    for (int i = 0; i < count; ++i)
        doc.pages.push_back(text_page(QString("%1-%2").arg(name).arg(i + 1)));
    return doc;
}

// The merged file's top bookmarks as "title → page".
QStringList bookmarks(const QString& pdf) {
    // If qpdf fails there is no JSON to parse, and the result is an empty list rather than an
    // error.
    const QJsonArray outline =
        QJsonDocument::fromJson(
            run_tool("qpdf", {"--json=2", "--json-key=outlines", pdf}).out)["outlines"]
            .toArray();
    QStringList entries;
    // qpdf counts these target pages from 1, whereas text_on_page in the cases below counts from
    // 0.
    for (const QJsonValue& item : outline)
        entries << QStringLiteral("%1 → %2")
                       .arg(item["title"].toString())
                       .arg(item["destpageposfrom1"].toInt());
    return entries;
}

} // namespace

class OutputsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString src() const { return dir.path(); }
    QString out() const { return dir.filePath("PDF_Ausgabe"); }
    QString output(const QString& name) const { return QDir(out()).filePath(name); }

    // Hands the file to every part as a run does; pages are counted from `pages_before`.
    NumberedFile hand_over(RunOutputs& outputs, int idx, const QString& name,
                           long long pages_before, bool keep = true) {
        PdfDocument doc = open_pdf(dir.filePath(name).toStdString());
        // Source and copy share one name here. A case in which they differ has to build its
        // NumberedFile itself.
        const NumberedFile file{idx, name, idx, name, count_pages(doc), pages_before};
        // Taking comes before keeping. With `keep` false the file stops in between, like one that
        // fails after it was taken: it is in the merged file but has no copy.
        outputs.take(file, doc);
        if (keep)
            outputs.keep(file, doc);
        return file;
    }

  private slots:
    void initTestCase() {
        if (!readers_available())
            QSKIP("poppler-utils and qpdf are needed to read files back");
        write_fixture(dir.filePath("a.pdf"), pages("a", 2));
        write_fixture(dir.filePath("b.pdf"), pages("b", 1));
        write_fixture(dir.filePath("c.pdf"), pages("c", 1));
    }
    // Runs before each case, so copies left by an earlier one cannot be counted or block a name.
    // The sources lie one folder up and stay.
    void init() {
        QDir(out()).removeRecursively();
        QDir().mkpath(out());
    }

    // A file that fails after it was taken is given back with the files after it; they
    // are taken again behind the files before it.
    void merged_file_gives_back_a_failed_file_and_those_after_it() {
        const NumberingOptions options = output_options(false);
        RunOutputs outputs(options, src(), out(), {"a.pdf", "b.pdf", "c.pdf"});
        // With merging on, the files have to be taken in their order; the rest of this case builds
        // on that.
        QVERIFY(outputs.take_in_order());
        const NumberedFile a = hand_over(outputs, 0, "a.pdf", 0);
        hand_over(outputs, 1, "b.pdf", 2, false);
        hand_over(outputs, 2, "c.pdf", 3, false);
        // Gives back index 1 and what follows it, so c.pdf leaves the merged file too although
        // nothing was wrong with it.
        outputs.take_back(1);
        // Only the 2 pages of a.pdf lie before it now; the page of b.pdf, counted the first time,
        // is gone.
        const NumberedFile c = hand_over(outputs, 2, "c.pdf", 2);

        RunErrors errors({});
        const FinishedOutputs finished = outputs.finish({{a, c}, false}, errors);
        QCOMPARE(errors.failures().size(), std::size_t(0));
        const QString merged = output(merged_file_name);
        // 2 pages of a.pdf and 1 of c.pdf. Had nothing been given back, the two files taken first
        // would add 2 more.
        QCOMPARE(poppler_page_count(merged), 3);
        QCOMPARE(text_on_page(merged, 1), QString("a-2"));
        QCOMPARE(text_on_page(merged, 2), QString("c-1"));
        // c.pdf keeps number 3, which comes from its index 2; the failed file leaves a gap instead
        // of moving the numbers up.
        QCOMPARE(bookmarks(merged), (QStringList{"Anlage 1 – a → 1", "Anlage 3 – c → 3"}));
        QCOMPARE(finished.files_to_send, 2);
        QVERIFY(!QFile::exists(output("b.pdf")));
        // The size to send is the sum of the two copies. The merged file is reported on its own
        // and does not enter this sum.
        QCOMPARE(finished.bytes_to_send, std::uint64_t(QFileInfo(output("a.pdf")).size() +
                                                       QFileInfo(output("c.pdf")).size()));
        QCOMPARE(finished.merged_bytes, std::uint64_t(QFileInfo(merged).size()));
    }

    // The merged file opens with the index only where the index itself was written; a
    // stopped run writes neither, its copies still count.
    void index_and_merged_file_by_the_run_end_data() {
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QString>("second_copy");
        QTest::addColumn<int>("files_to_send");
        QTest::addColumn<QStringList>("bookmarks");
        QTest::addColumn<QString>("index_name");
        // Three files to send are the two copies and the index. The index fills page 1 of the
        // merged file, so the first file starts on page 2 and the second, after 2 pages, on page
        // 4.
        QTest::newRow("written") << false << "b.pdf" << 3
                                 << QStringList{"Anlagenverzeichnis → 1", "Anlage 1 – a → 2",
                                                "Anlage 2 – b → 4"}
                                 << "Anlagenverzeichnis.pdf";
        // A case file named like the index is a case file: the index takes another name.
        QTest::newRow("a copy takes the index's name")
            << false << "ANLAGENVERZEICHNIS.pdf" << 3
            << QStringList{"Anlagenverzeichnis → 1", "Anlage 1 – a → 2", "Anlage 2 – b → 4"}
            << "Anlagenverzeichnis_1.pdf";
        // Here the index name is the one that must not exist, and the empty bookmark list is not
        // compared because there is no merged file.
        QTest::newRow("stopped") << true << "b.pdf" << 2 << QStringList()
                                 << "Anlagenverzeichnis.pdf";
    }
    void index_and_merged_file_by_the_run_end() {
        QFETCH(bool, stopped);
        QFETCH(QString, second_copy);
        const NumberingOptions options = output_options(true);
        // The constructor gets the names of the copies. "ANLAGENVERZEICHNIS.pdf" differs from the
        // index's usual name just in letter case, yet counts as taken, so the index becomes
        // "Anlagenverzeichnis_1.pdf".
        RunOutputs outputs(options, src(), out(), {"a.pdf", second_copy});
        const NumberedFile a = hand_over(outputs, 0, "a.pdf", 0);
        PdfDocument doc = open_pdf(dir.filePath("b.pdf").toStdString());
        // Built by hand because source and copy may have different names: index 1, one page, 2
        // pages before it.
        const NumberedFile b{1, "b.pdf", 1, second_copy, 1, 2};
        outputs.take(b, doc);
        outputs.keep(b, doc);

        RunErrors errors({});
        const FinishedOutputs finished = outputs.finish({{a, b}, stopped}, errors);
        QCOMPARE(errors.failures().size(), std::size_t(0));
        QTEST(finished.files_to_send, "files_to_send");
        QFETCH(QString, index_name);
        // What finish() reports must agree with the disk, under the exact name the row expects.
        QCOMPARE(finished.index.has_value(), QFile::exists(output(index_name)));
        QCOMPARE(finished.index.has_value(), !stopped);
        const QString merged = output(merged_file_name);
        QCOMPARE(QFile::exists(merged), !stopped);
        if (!stopped)
            QTEST(bookmarks(merged), "bookmarks");
    }

    // Every error line reads the same whatever failed, with its kind; the technical detail
    // goes to the reporter only, and a reporter that fails does not cut the run short.
    void errors_outlast_a_failing_reporter() {
        QStringList reported;
        // The reporter notes the call before it throws, so the list shows that it was reached. If
        // add() let the exception out, the test would end there.
        RunErrors errors([&](const char* context, const std::exception& error) {
            reported << QString(context) + ": " + error.what();
            throw std::runtime_error("Melder kaputt");
        });
        errors.add("a.pdf", "PDF-Verarbeitung",
                   std::make_exception_ptr(PdfError(Problem::OpenFile, {}, "no objects found")));
        // A thrown int is no std::exception, so there is no text to take over: the entry gets the
        // general message and kind. The reporter, which needs an exception object, is not called,
        // and `reported` stays at one line.
        errors.add("b.pdf", "PDF-Verarbeitung", std::make_exception_ptr(42));
        // Both errors are listed although the reporter threw on the first.
        QCOMPARE(errors.failures().size(), std::size_t(2));
        QCOMPARE(errors.failures()[0].message,
                 QString("Die Datei kann nicht als PDF geöffnet werden."));
        QCOMPARE(errors.failures()[0].kind, ErrorKind::Damaged);
        QCOMPARE(errors.failures()[1].message, QString("Unbekannter Fehler."));
        QCOMPARE(errors.failures()[1].kind, ErrorKind::General);
        // The detail "no objects found" appears in brackets in the reporter's line, while the
        // message checked above does not contain it.
        QCOMPARE(reported, QStringList{"PDF-Verarbeitung: Die Datei kann nicht als PDF geöffnet "
                                       "werden. [no objects found]"});
    }
};

QTEST_GUILESS_MAIN(OutputsTest)
#include "outputs_test.moc"
