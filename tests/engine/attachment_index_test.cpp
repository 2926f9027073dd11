/*
 * Runs whole batches over small PDFs made on the spot and reads the written files back with
 * poppler and qpdf, to check the index of attachments as a file of its own, as the front of the
 * merged file and as clipboard text. Fixtures go into a source folder, run() numbers the listed
 * files with the given settings, and the results are looked up in the output folder inside it. The
 * tests share one temporary directory, so init() must empty the source folder before each of them.
 * The clipboard test alone builds its index in memory and writes no file.
 */
#include "engine/rules/attachment_index.h"
#include "engine/run/batch_run.h"
#include "tests/engine/readback.h"
#include "tests/engine/stored_numbering.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace lumarek;
using namespace lumarek::testing;

namespace {

// A full set of settings with index, merging and running page numbers switched on. Keys in `extra`
// are applied last and so replace the defaults, which lets a test name only what it changes.
Settings index_settings(const Settings& extra = Settings::object()) {
    Settings s = {
        {"start_no", 1},          {"prefix", "Anlage K"},    {"position", "Unten rechts"},
        {"font_size", 10.0},      {"margin_x", 24.09},       {"margin_y", 24.09},
        {"page_numbering", true}, {"page_start_no", 1},      {"page_position", "Oben links"},
        {"merge", true},          {"attachment_index", true}};
    s.update(extra);
    return s;
}

// Each page carries its own text, such as "b-1" for the first page of "b", so a page read back
// from an output tells which source page it came from.
fixture::Document pages(const QString& name, int count) {
    fixture::Document doc;
    for (int i = 0; i < count; ++i)
        doc.pages.push_back(text_page(QString("%1-%2").arg(name).arg(i + 1)));
    return doc;
}

BatchResult run(const QString& src, const QStringList& files, const Settings& settings) {
    return run_batch({src, files, numbering_of(settings)});
}

// "title → page" for the merged file's top-level bookmarks, pages counted from 1.
QStringList bookmarks(const QString& pdf) {
    QStringList out;
    // Only the outermost array is walked, so nested bookmarks are not reported. If the tool's
    // output is no valid JSON the list comes out empty, and a comparison with expected titles
    // fails.
    const QJsonArray outline =
        QJsonDocument::fromJson(
            run_tool("qpdf", {"--json=2", "--json-key=outlines", pdf}).out)["outlines"]
            .toArray();
    for (const QJsonValue& item : outline)
        out << QStringLiteral("%1 → %2")
                   .arg(item["title"].toString())
                   .arg(item["destpageposfrom1"].toInt());
    return out;
}

// "from→to" for every link of the given pages, pages counted from 0.
QStringList link_targets(const QString& pdf, int first, int end) {
    // `end` is exclusive: (1, 3) reads the pages with index 1 and 2.
    const PdfObjects objects = qpdf_objects(pdf);
    QStringList out;
    for (int p = first; p < end; ++p)
        for (const QJsonObject& annotation : objects.annotations(p)) {
            // A link without an explicit destination array, for instance one that still goes by a
            // name, yields an empty array here and is reported as "→-1". A target that is not
            // among the file's pages gives -1 too, so a broken link shows up in the comparison.
            const QJsonArray dest = annotation["/Dest"].toArray();
            out << QStringLiteral("%1→%2").arg(p).arg(
                dest.isEmpty() ? -1 : objects.pages.indexOf(dest[0].toString()));
        }
    return out;
}

} // namespace

class AttachmentIndexTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Set anew by init(). The folder's own name matters: the index prints it under its title, as
    // the expected text in rows_follow_the_list_as_stamped() shows.
    QString src;
    QString file(const QString& name) const { return QDir(src).filePath(name); }
    // The output folder lies inside the source folder, so removing `src` clears the results of the
    // previous test as well.
    QString output(const QString& name) const { return QDir(src).filePath("PDF_Ausgabe/" + name); }

  private slots:
    // Skipping here, before the first test, makes Qt Test skip the whole class, so the tests
    // themselves need not check for the readers.
    void initTestCase() {
        if (!readers_available())
            QSKIP("poppler-utils and qpdf are needed to read files back");
    }
    // Qt Test calls this before every test function and before every data row, so both rows of a
    // data-driven test start with an empty folder.
    void init() {
        src = dir.filePath("Müller gegen Schmidt");
        QDir(src).removeRecursively();
        QDir().mkpath(src);
    }

    // The labels, names and page counts as stamped, with the running page numbers; a
    // failed file has no row, and the files after it keep their labels.
    void rows_follow_the_list_as_stamped_data() {
        // `extra` holds JSON text that the test parses and lays over the default settings; `table`
        // is the text expected after the title, with the cells read row by row.
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QString>("table");
        // The broken second file uses up the label K 2 but no page numbers: the first file fills
        // pages 1–2, so the third starts at 3 while its label is K 3.
        QTest::newRow("page numbers across all files")
            << QByteArray("{}")
            << QString("Anlage Bezeichnung Seiten Blatt Anlage K 1 Klage 2 1–2 "
                       "Anlage K 3 Anlage (Vertrag) 1 3");
        // When numbering restarts in each file, the "Blatt" column is left out. The separator puts
        // the stamped label on two lines, yet in the index it still reads as one run of words.
        QTest::newRow("page numbers per file, label over two lines")
            << QByteArray(R"({"page_number_mode": "Pro Anhang neu beginnen",
                              "separator": "Zeilenumbruch"})")
            << QString(
                   "Anlage Bezeichnung Seiten Anlage K 1 Klage 2 Anlage K 3 Anlage (Vertrag) 1");
    }
    void rows_follow_the_list_as_stamped() {
        QFETCH(QByteArray, extra);
        QFETCH(QString, table);
        write_fixture(file("Klage.pdf"), pages("k", 2));
        // A PDF header with nothing usable behind it, so that exactly this file fails and the
        // other two go through.
        write_file(file("kaputt.pdf"), "%PDF-1.7\nkaputt");
        write_fixture(file("Anlage (Vertrag).PDF"), pages("v", 1));
        const BatchResult result = run(src, {"Klage.pdf", "kaputt.pdf", "Anlage (Vertrag).PDF"},
                                       index_settings(Settings::parse(extra.toStdString())));
        QCOMPARE(error_lines(result).size(), 1);

        const QString index = output(index_file_name);
        QCOMPARE(poppler_page_count(index), 1);
        // The names appear without their extension, and ".PDF" is dropped just as ".pdf" is.
        QCOMPARE(text_on_page(index, 0), "Anlagenverzeichnis Müller gegen Schmidt " + table);
        QCOMPARE(qpdf_problems(index), QString());
        // The label font, embedded.
        QCOMPARE(font_rows(index).size(), 1);
        QVERIFY(font_rows(index)[0].contains(" yes "));
    }

    // The merged file opens with the index; everything else points where it did: the
    // stamped page numbers, the attachments' bookmarks and their own links (here through
    // named destinations written by groff).
    void merged_file_opens_with_the_index() {
        // Two pages, parted by .bp, each with a named destination and a link to the other page. In
        // the file itself the links run 0→1 and 1→0, counted from 0.
        write_file(file("links.ms"), ".pdfhref M -N start\nErste Seite.\n"
                                     ".pdfhref L -D kapitel -- Zum Kapitel\n.bp\n"
                                     ".pdfhref M -N kapitel\nZweite Seite.\n"
                                     ".pdfhref L -D start -- Zum Anfang\n");
        const ToolRun groff = run_tool("groff", {"-ms", "-Tpdf", "-mpdfmark", file("links.ms")});
        if (groff.exit_code != 0)
            QSKIP("groff with its PDF output is needed for this fixture");
        write_file(file("a.pdf"), groff.out);
        QFile::remove(file("links.ms"));
        write_fixture(file("b.pdf"), pages("b", 3));

        const BatchResult result = run(src, {"a.pdf", "b.pdf"}, index_settings());
        QCOMPARE(error_lines(result), QStringList());
        const QString merged = output(merged_file_name);
        QCOMPARE(poppler_page_count(merged), 1 + 2 + 3);
        QCOMPARE(text_on_page(merged, 0), text_on_page(output(index_file_name), 0));
        // Page index 3 is the first page of b, after one index page and two pages of a. Its
        // stamped number is 3 and not 4, because the index page does not count in the running
        // numbers.
        QCOMPARE(text_on_page(merged, 3), QString("3 b-1 Anlage K 2"));
        QCOMPARE(bookmarks(merged), QStringList({"Anlagenverzeichnis → 1", "Anlage K 1 – a → 2",
                                                 "Anlage K 2 – b → 4"}));
        // One link per row, in list order, each to the first page of its attachment: index 1 for a
        // and index 3 for b.
        QCOMPARE(link_targets(merged, 0, 1), QStringList({"0→1", "0→3"}));
        // Both ends of the links inside a have moved by the one index page in front: 0→1 has
        // become 1→2, and 1→0 has become 2→1.
        QCOMPARE(link_targets(merged, 1, 3), QStringList({"1→2", "2→1"}));
        // Each row's link covers the row.
        const QList<Word> words = words_on_page(merged, 0);
        const QList<QJsonObject> links = qpdf_objects(merged).annotations(0);
        // The second link belongs to the row of b. A PDF rectangle lists left, bottom, right and
        // top, measured from the lower edge of the page.
        const QJsonArray rect = links[1]["/Rect"].toArray();
        const QRectF label = box_of(words, "b");
        // Height of an A4 page in points. The word boxes are measured from the top, so the link's
        // edges are subtracted from it before they are compared.
        const double height = 841.89;
        QVERIFY(rect[0].toDouble() <= 60 && rect[2].toDouble() >= 530);
        QVERIFY(height - rect[3].toDouble() <= label.top() &&
                height - rect[1].toDouble() >= label.bottom());
        QCOMPARE(qpdf_problems(merged), QString());
    }

    // Sixty rows take more than a page, the column heads on each; a long name wraps within its
    // column; no label is stamped on the index.
    void long_index_repeats_its_heads_and_wraps() {
        QStringList files;
        for (int i = 1; i <= 60; ++i) {
            files << QString("Beleg %1.pdf").arg(i, 2, 10, QChar('0'));
            write_fixture(file(files.back()), pages("x", 1));
        }
        // Takes the place of "Beleg 04.pdf" in the list, so there are still sixty entries; the
        // file already written under the old name stays on disk but is not listed. The new name
        // has no blanks, so it can only wrap by being broken inside.
        files[3] = "Schreiben_der_Gegenseite_vom_1.3.2024_mit_allen_Anlagen_und_einem_Namen_"
                   "der_nicht_in_eine_Zeile_passt.pdf";
        write_fixture(file(files[3]), pages("x", 1));
        // Without page numbering there is no "Blatt" column, which is why the heads checked below
        // end with "Seiten" and the first label follows at once.
        const BatchResult result =
            run(src, files, index_settings({{"merge", false}, {"page_numbering", false}}));
        QCOMPARE(error_lines(result), QStringList());

        const QString index = output(index_file_name);
        const int index_pages = poppler_page_count(index);
        QVERIFY(index_pages >= 2);
        int labels = 0;
        for (int page = 0; page < index_pages; ++page) {
            QVERIFY(text_on_page(index, page).contains("Anlage Bezeichnung Seiten Anlage K"));
            for (const Word& word : words_on_page(index, page)) {
                // Every word must stay at least 56 points away from all four edges of the A4 page,
                // on the last page as on the first.
                QVERIFY2(word.box.left() >= 56 && word.box.right() <= 595.3 - 56 &&
                             word.box.top() >= 56 && word.box.bottom() <= 841.9 - 56,
                         qPrintable(word.text));
                // "K" stands as a word of its own once in every label and in no head or file name
                // here. The count therefore equals the number of rows, and a label stamped on an
                // index page would push it past sixty.
                labels += word.text == "K" ? 1 : 0;
            }
        }
        QCOMPARE(labels, 60);
        const QList<Word> first = words_on_page(index, 0);
        const QRectF start = box_of(first, "Anlage");
        // Both stay invalid if their part of the name is not found, which the isValid() check
        // below reports before the positions are compared.
        QRectF name_start, name_end;
        for (const Word& word : first) {
            if (word.text.startsWith("Schreiben_"))
                name_start = word.box;
            if (word.text.endsWith("passt"))
                name_end = word.box;
        }
        QVERIFY(name_start.isValid() && name_end.isValid());
        // Coordinates grow downwards: the end of the name sits on a lower line but starts at the
        // same left edge as its beginning, so the wrapped part keeps to the name column.
        QVERIFY(name_end.top() > name_start.bottom());
        QVERIFY(near(name_end.left(), name_start.left()));
        QVERIFY(name_start.left() > start.right());
    }

    // An index that cannot be written is an error of its own: the copies and the merged
    // file are written without it. A case file named like the index or the merged file is a
    // case file: its copy keeps the name, the outputs take another one and say so.
    void index_that_cannot_be_written_costs_nothing_else() {
        write_fixture(file("Zeuge 証言.pdf"), pages("z", 1));
        write_fixture(file("b.pdf"), pages("b", 1));
        // The character occurs only in the file name, not in the label, so stamping the copies
        // succeeds and just the index, which prints the name, fails. The error is reported under
        // the name of the index and not under that of the case file.
        BatchResult result = run(src, {"Zeuge 証言.pdf", "b.pdf"}, index_settings());
        QCOMPARE(error_lines(result),
                 QStringList({"Anlagenverzeichnis.pdf: Das Zeichen „証“ (U+8A3C) ist in der "
                              "Schrift Helvetica nicht enthalten."}));
        QVERIFY(!QFile::exists(output(index_file_name)));
        // One page for each file and none for the index; the bookmarks likewise list the two
        // attachments alone.
        QCOMPARE(poppler_page_count(output(merged_file_name)), 2);
        QCOMPARE(bookmarks(output(merged_file_name)).size(), 2);

        // init() has run only once for this function, so the second half clears the folder itself;
        // otherwise the first run's outputs would still take up names.
        QDir(src).removeRecursively();
        QDir().mkpath(src);
        write_fixture(file("a.pdf"), pages("a", 1));
        write_fixture(file("Anlagenverzeichnis.pdf"), pages("eigenes", 1));
        // Differs from the usual name of the merged file in letter case only, and must count as
        // the same name all the same.
        write_fixture(file("alle_anhänge_nummeriert.pdf"), pages("alle", 1));
        result = run(src, {"a.pdf", "Anlagenverzeichnis.pdf", "alle_anhänge_nummeriert.pdf"},
                     index_settings());
        QCOMPARE(error_lines(result), QStringList());
        QVERIFY(all_written(result));
        QCOMPARE(text_on_page(output("Anlagenverzeichnis.pdf"), 0),
                 QString("2 eigenes-1 Anlage K 2"));
        QCOMPARE(poppler_page_count(output("Anlagenverzeichnis_1.pdf")), 1);
        // One index page and three attachments of one page each.
        QCOMPARE(poppler_page_count(output("Alle_Anhänge_nummeriert_1.pdf")), 4);
        // Compares the whole hint, so the order of the names counts: first the usual one, then the
        // one used instead.
        const auto renamed = [&](HintKind kind, const QString& usual, const QString& given) {
            return std::find(result.hints.begin(), result.hints.end(),
                             Hint{.kind = kind, .names = {usual, given}}) != result.hints.end();
        };
        QVERIFY(
            renamed(HintKind::IndexRenamed, "Anlagenverzeichnis.pdf", "Anlagenverzeichnis_1.pdf"));
        QVERIFY(renamed(HintKind::MergedRenamed, "Alle_Anhänge_nummeriert.pdf",
                        "Alle_Anhänge_nummeriert_1.pdf"));
    }

    // For pasting into a brief: tab-separated lines and an HTML table with the same cells.
    void table_for_the_clipboard() {
        // The prefix contains markup characters: they must come through unchanged in the plain
        // text and escaped in the HTML.
        NumberingOptions options = numbering_of(index_settings({{"prefix", "Anl. <K>"}}));
        AttachmentIndex index = empty_index(options, "/akten/Müller");
        // The last two arguments are the file's page count and the pages before it: 3 after 0
        // gives "1–3", and 1 after 3 gives "4". The tab inside the name must turn into a blank, or
        // it would split the cell when pasted.
        index.rows.push_back(index_row(options, 0, "Klage\tneu.pdf", 3, 0));
        index.rows.push_back(index_row(options, 1, "Vertrag & Anhang.pdf", 1, 3));
        QCOMPARE(index_as_tab_separated(index), QString("Anlage\tBezeichnung\tSeiten\tBlatt\n"
                                                        "Anl. <K> 1\tKlage neu\t3\t1–3\n"
                                                        "Anl. <K> 2\tVertrag & Anhang\t1\t4\n"));
        const QString html = index_as_html(index);
        QVERIFY(html.contains("<th>Anlage</th><th>Bezeichnung</th>"));
        QVERIFY(html.contains("<td>Anl. &lt;K&gt; 2</td><td>Vertrag &amp; Anhang</td>"
                              "<td style=\"text-align:right\">1</td>"));
        // One row of heads and two of data.
        QCOMPARE(html.count("<tr>"), 3);
    }
};

// The .moc file has to be included below because the class with Q_OBJECT is declared in this
// source file and not in a header.
QTEST_GUILESS_MAIN(AttachmentIndexTest)
#include "attachment_index_test.moc"
