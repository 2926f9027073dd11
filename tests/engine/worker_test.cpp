#include "engine/pdf/pdf_document.h"
#include "engine/rules/pdf_listing.h"
#include "engine/run/batch_run.h"
#include "engine/run/hint_sentences.h"
#include "engine/run/run_summary.h"
#include "tests/engine/readback.h"
#include "tests/engine/stored_numbering.h"
#include "tests/support/test_files.h"
#include "ui/run/worker.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <mutex>

using namespace lumarek;
using namespace lumarek::testing;

namespace {

Settings run_settings(const Settings& extra = Settings::object()) {
    Settings s = {{"start_no", 1},          {"prefix", ""},       {"position", "Unten rechts"},
                  {"font_size", 10.0},      {"margin_x", 24.09},  {"margin_y", 24.09},
                  {"page_numbering", true}, {"page_start_no", 1}, {"page_position", "Oben links"},
                  {"merge", false}};
    s.update(extra);
    return s;
}

fixture::Document pages(const QString& name, int count) {
    fixture::Document doc;
    for (int i = 0; i < count; ++i)
        doc.pages.push_back(text_page(QString("%1-%2").arg(name).arg(i + 1)));
    return doc;
}

struct Outcome {
    QList<QPair<int, QString>> progress;
    QString out;
    QStringList errors;
    QStringList hints;
    bool stopped = false;
    int done_count = 0;
};

// A copy of `in` whose catalog runs a script when the file opens, written by qpdf.
void add_open_script(const QString& in, const QString& json_file, const QString& out) {
    const QJsonArray qpdf =
        QJsonDocument::fromJson(run_tool("qpdf", {"--json=2", "--json-key=qpdf", in}).out)["qpdf"]
            .toArray();
    const QJsonObject objects = qpdf[1].toObject();
    const QString root = objects["trailer"]["value"]["/Root"].toString();
    QJsonObject catalog = objects["obj:" + root]["value"].toObject();
    catalog["/OpenAction"] = QJsonObject{{"/S", "/JavaScript"}, {"/JS", "u:app.alert('x');"}};
    const QJsonObject update{{"obj:" + root, QJsonObject{{"value", catalog}}}};
    write_file(json_file,
               QJsonDocument(QJsonObject{{"qpdf", QJsonArray{qpdf[0], update}}}).toJson());
    QCOMPARE(run_tool("qpdf", {in, "--update-from-json=" + json_file, out}).exit_code, 0);
}

// Reports arrive from the run's threads.
struct RecordingReporter {
    ErrorSink sink() {
        return [this](const char* context, const std::exception& error) {
            std::lock_guard lock(mutex);
            reports << QString::fromUtf8(context) + ": " + QString::fromUtf8(error.what());
            if (const auto* pdf_error = dynamic_cast<const PdfError*>(&error))
                details << QString::fromStdString(pdf_error->detail());
        };
    }
    std::mutex mutex;
    QStringList reports;
    QStringList details; // of the PdfErrors among them
};

Outcome run_worker(const QString& src, const QStringList& files, const Settings& s,
                   ErrorSink report = {}, const std::atomic_bool* stop = nullptr) {
    Outcome outcome;
    BatchCallbacks callbacks;
    callbacks.progress = [&](int n, const QString& name) { outcome.progress.push_back({n, name}); };
    callbacks.report = std::move(report);
    callbacks.stop = stop;
    const BatchResult result = run_batch({src, files, numbering_of(s)}, callbacks);
    outcome.out = result.out;
    outcome.errors = error_lines(result);
    outcome.hints = hint_sentences(result.hints, Audience::CommandLine);
    outcome.stopped = result.stopped;
    ++outcome.done_count;
    return outcome;
}

} // namespace

class WorkerTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString src() const { return dir.path(); }
    QString file(const QString& name) const { return dir.filePath(name); }
    QString output(const QString& name) const { return dir.filePath("PDF_Ausgabe/" + name); }

  private slots:
    void initTestCase() {
        if (!readers_available())
            QSKIP("poppler-utils and qpdf are needed to read files back");
    }
    void init() {
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
    }

    // Three files of 2, 3 and 1 pages, the second damaged: attachment numbers follow the
    // list, page numbers run on over the failed file.
    void failed_file_leaves_a_gap_in_attachments_only() {
        write_fixture(file("a.pdf"), pages("a", 2));
        write_file(file("b.pdf"), "%PDF-1.7\nkaputt");
        write_fixture(file("c.pdf"), pages("c", 1));
        RecordingReporter reporter;
        const Outcome o = run_worker(src(), {"a.pdf", "b.pdf", "c.pdf"},
                                     run_settings({{"merge", true}}), reporter.sink());

        QCOMPARE(o.done_count, 1);
        QCOMPARE(o.out, file("PDF_Ausgabe"));
        QCOMPARE(o.progress,
                 (QList<QPair<int, QString>>{{1, "a.pdf"}, {2, "b.pdf"}, {3, "c.pdf"}}));
        QCOMPARE(o.errors.size(), 1);
        QVERIFY(o.errors[0].startsWith("b.pdf: "));
        QCOMPARE(reporter.reports.size(), 1);
        QVERIFY(reporter.reports[0].startsWith("PDF-Verarbeitung: "));

        QCOMPARE(text_on_page(output("a.pdf"), 0), QString("1 a-1 1"));
        QCOMPARE(text_on_page(output("a.pdf"), 1), QString("2 a-2 1"));
        QCOMPARE(text_on_page(output("c.pdf"), 0), QString("3 c-1 3"));
        QVERIFY(!QFile::exists(output("b.pdf")));
        const QString merged = output(merged_file_name);
        QCOMPARE(poppler_page_count(merged), 3);
        QCOMPARE(text_on_page(merged, 2), QString("3 c-1 3"));
        // Every copy embeds the label font; the merged file holds it once.
        QCOMPARE(font_rows(merged).filter("Identity-H").size(), 1);
        QCOMPARE(qpdf_problems(merged), QString());
    }

    // A file that opens but fails only when its copy is saved, after the files behind it
    // were stamped. With the promise that no number goes missing it gives up its number:
    // the files after it move up in the copies, the index and the merged file, and the
    // summary says so. Without it, its number is missing and the summary names it.
    void file_failing_on_save_keeps_or_gives_up_its_number_data() {
        QTest::addColumn<bool>("close_up");
        QTest::addColumn<QStringList>("labels"); // of c.pdf and d.pdf
        QTest::addColumn<QString>("summary_end");
        QTest::newRow("promised") << true << QStringList{"K 2", "K 3"}
                                  << "„b.pdf“ wurde ausgelassen; die folgenden Anlagen sind "
                                     "aufgerückt, so dass keine Nummer fehlt.";
        QTest::newRow("not promised") << false << QStringList{"K 3", "K 4"} << "K 2 fehlt.";
    }
    void file_failing_on_save_keeps_or_gives_up_its_number() {
        QFETCH(bool, close_up);
        QFETCH(QStringList, labels);
        write_fixture(file("a.pdf"), pages("a", 1));
        if (!write_pdf_failing_on_save(file("b.pdf")))
            QSKIP("groff and qpdf are needed for a file that fails when saved");
        write_fixture(file("c.pdf"), pages("c", 1));
        write_fixture(file("d.pdf"), pages("d", 1));
        const NumberingOptions options = numbering_of(run_settings({{"prefix", "K"},
                                                                    {"page_numbering", false},
                                                                    {"merge", true},
                                                                    {"attachment_index", true}}));
        const BatchResult result =
            run_batch({src(), {"a.pdf", "b.pdf", "c.pdf", "d.pdf"}, options, {}, close_up});

        QCOMPARE(error_lines(result).size(), 1);
        QVERIFY2(error_lines(result)[0].startsWith("b.pdf: "), qPrintable(error_lines(result)[0]));
        QCOMPARE(result.files[1].status, FileOutcome::Failed);
        QVERIFY(!QFile::exists(output("b.pdf")));
        QCOMPARE(text_on_page(output("a.pdf"), 0), QString("a-1 K 1"));
        QCOMPARE(text_on_page(output("c.pdf"), 0), "c-1 " + labels[0]);
        QCOMPARE(text_on_page(output("d.pdf"), 0), "d-1 " + labels[1]);
        const QString index = text_on_page(output(index_file_name), 0);
        QVERIFY2(index.contains(labels[1]) && !index.contains("K 4") == close_up,
                 qPrintable(index));
        const QString merged = output(merged_file_name);
        QCOMPARE(poppler_page_count(merged), 4);
        QCOMPARE(text_on_page(merged, 3), "d-1 " + labels[1]);
        QTEST(summary_text(summarise_run(result, options), "/out").section('\n', 1), "summary_end");
        QVERIFY(summary_text(summarise_run(result, options), "/out").startsWith("3 von 4"));
    }

    // A file deleted or moved between listing and the run is named as gone, not as a file
    // MuPDF cannot open.
    void vanished_file_is_named_as_gone() {
        write_fixture(file("a.pdf"), pages("a", 1));
        write_fixture(file("b.pdf"), pages("b", 1));
        write_fixture(file("c.pdf"), pages("c", 1));
        const QStringList listed = list_pdf_names(src());
        QCOMPARE(listed, QStringList({"a.pdf", "b.pdf", "c.pdf"}));
        QVERIFY(QFile::remove(file("b.pdf")));
        const BatchResult result = run_batch({src(), listed, numbering_of(run_settings())});
        QCOMPARE(error_lines(result),
                 QStringList("b.pdf: Die Datei wurde nicht gefunden (gelöscht oder verschoben?)."));
        QCOMPARE(result.files[1].status, FileOutcome::Failed);
        QCOMPARE(result.files[1].kind, ErrorKind::NotFound);
        QCOMPARE(text_on_page(output("c.pdf"), 0), QString("2 c-1 3"));
    }

    // The kind of each error line tells a caller what to offer: a password, a repair.
    void refused_files_carry_their_kind() {
        write_fixture(file("plain.pdf"), pages("p", 1));
        QCOMPARE(run_tool("qpdf", {"--encrypt", "user", "owner", "256", "--", file("plain.pdf"),
                                   file("locked.pdf")})
                     .exit_code,
                 0);
        QFile plain(file("plain.pdf"));
        QVERIFY(plain.open(QIODevice::ReadOnly));
        write_file(file("cut.pdf"), plain.readAll().left(20));
        const BatchResult result = run_batch(
            {src(), {"locked.pdf", "cut.pdf", "plain.pdf"}, numbering_of(run_settings())});
        QCOMPARE(error_lines(result),
                 QStringList({"locked.pdf: Die Datei ist durch ein Kennwort geschützt und kann "
                              "nicht geöffnet werden.",
                              "cut.pdf: Die Datei kann nicht als PDF geöffnet werden."}));
        QCOMPARE(result.files[0].kind, ErrorKind::NeedsPassword);
        QCOMPARE(result.files[1].kind, ErrorKind::Damaged);
        QCOMPARE(result.files[2].status, FileOutcome::Written);
    }

    // MuPDF's message tells the vendor where the file broke and the user nothing: the
    // log gets it, the error line does not.
    void technical_detail_reaches_the_log_only() {
        write_file(file("b.pdf"), "%PDF-1.7\nkaputt");
        RecordingReporter reporter;
        const Outcome o = run_worker(src(), {"b.pdf"}, run_settings(), reporter.sink());
        QCOMPARE(o.errors, QStringList("b.pdf: Die Datei kann nicht als PDF geöffnet werden."));
        QCOMPARE(reporter.details.size(), 1);
        const QString detail = reporter.details[0];
        QVERIFY(!detail.isEmpty());
        QCOMPARE(reporter.reports,
                 QStringList("PDF-Verarbeitung: Die Datei kann nicht als PDF geöffnet werden. [" +
                             detail + "]"));
    }

    void merging_off_or_nothing_gathered_writes_no_merged_file() {
        write_fixture(file("a.pdf"), pages("a", 1));
        run_worker(src(), {"a.pdf"}, run_settings());
        QVERIFY(QFile::exists(output("a.pdf")));
        QVERIFY(!QFile::exists(output(merged_file_name)));

        const Outcome o =
            run_worker(src(), {"weg.pdf", "auch-weg.pdf"}, run_settings({{"merge", true}}));
        QCOMPARE(o.errors.size(), 2);
        QVERIFY(o.errors[0].startsWith("weg.pdf: "));
        QVERIFY(!QFile::exists(output(merged_file_name)));
    }

    // A copy that cannot be saved counts as failed: its pages leave the merged file too.
    void merged_file_holds_only_saved_files() {
        write_fixture(file("a.pdf"), pages("a", 2));
        write_fixture(file("b.pdf"), pages("b", 3));
        write_fixture(file("c.pdf"), pages("c", 1));
        QDir().mkpath(output("b.pdf/belegt"));
        const Outcome o =
            run_worker(src(), {"a.pdf", "b.pdf", "c.pdf"}, run_settings({{"merge", true}}));
        QCOMPARE(o.errors.size(), 1);
        QVERIFY(o.errors[0].startsWith("b.pdf: "));
        const QString merged = output(merged_file_name);
        QCOMPARE(poppler_page_count(merged), 3);
        QCOMPARE(text_on_page(merged, 1), QString("2 a-2 1"));
        QCOMPARE(text_on_page(merged, 2), QString("3 c-1 3"));
    }

    // Later files are stamped while an earlier copy is still being saved. When that save
    // fails, they were counted after its pages: their copies and merged pages must come
    // out as if it had failed before them.
    void failed_save_renumbers_the_files_after_it() {
        write_fixture(file("a.pdf"), pages("a", 300));
        for (const char* name : {"b", "c", "d"})
            write_fixture(file(QString(name) + ".pdf"), pages(name, 1));
        QDir().mkpath(output("a.pdf/belegt"));
        const Outcome o = run_worker(src(), {"a.pdf", "b.pdf", "c.pdf", "d.pdf"},
                                     run_settings({{"merge", true}}));
        QCOMPARE(o.errors.size(), 1);
        QVERIFY(o.errors[0].startsWith("a.pdf: "));
        QCOMPARE(o.progress, (QList<QPair<int, QString>>{
                                 {1, "a.pdf"}, {2, "b.pdf"}, {3, "c.pdf"}, {4, "d.pdf"}}));
        const QString merged = output(merged_file_name);
        QCOMPARE(poppler_page_count(merged), 3);
        int page = 0;
        for (const char* name : {"b", "c", "d"}) {
            const QString expected = QString("%1 %2-1 %3").arg(page + 1).arg(name).arg(page + 2);
            QCOMPARE(text_on_page(output(QString(name) + ".pdf"), 0), expected);
            QCOMPARE(text_on_page(merged, page), expected);
            ++page;
        }
        const QJsonArray outline =
            QJsonDocument::fromJson(
                run_tool("qpdf", {"--json=2", "--json-key=outlines", merged}).out)["outlines"]
                .toArray();
        QCOMPARE(outline.size(), 3);
        QCOMPARE(outline[2]["destpageposfrom1"].toInt(), 3);
    }

    // Labels over content are judged with the page numbers the copies get: after a failed
    // save the files after it are numbered again from fewer pages.
    void cover_hints_follow_the_page_numbers_given() {
        write_fixture(file("a.pdf"), pages("a", 300));
        // A mark where the page number 301 would begin, clear of a page number 1.
        fixture::Page marked = text_page("b");
        marked.content += "286 27 3 8 re f\n";
        write_fixture(file("b.pdf"), one_page(marked));
        const Settings settings = run_settings({{"page_position", "Unten mittig"}});
        const QString covered = "b.pdf: Die Beschriftung überdeckt Inhalt auf Seite 1.";

        QDir().mkpath(output("a.pdf/belegt"));
        Outcome o = run_worker(src(), {"a.pdf", "b.pdf"}, settings);
        QCOMPARE(o.errors.size(), 1);
        QCOMPARE(text_on_page(output("b.pdf"), 0), QString("b 1 2"));
        QVERIFY(!o.hints.contains(covered));

        QDir(output("a.pdf")).removeRecursively();
        o = run_worker(src(), {"a.pdf", "b.pdf"}, settings);
        QVERIFY(o.errors.isEmpty());
        QCOMPARE(text_on_page(output("b.pdf"), 0), QString("b 301 2"));
        QVERIFY(o.hints.contains(covered));
    }

    // A survey made before the run (the preview's) is the file's survey: the run does not
    // survey it again. It is asked with the pages counted before the file, and where it
    // has none the run surveys the file itself.
    void surveys_made_before_the_run_are_taken() {
        write_fixture(file("a.pdf"), pages("a", 2));
        fixture::Page marked = text_page("b");
        marked.content += "294 27 8 8 re f\n"; // under the page number at the bottom centre
        write_fixture(file("b.pdf"), one_page(marked));
        const Settings settings = run_settings({{"page_position", "Unten mittig"}});
        const QString a_covered = "a.pdf: Die Beschriftung überdeckt Inhalt auf Seite 2.";
        const QString b_covered = "b.pdf: Die Beschriftung überdeckt Inhalt auf Seite 1.";

        QList<QPair<int, long long>> asked;
        BatchCallbacks callbacks;
        callbacks.made_surveys = [&](int idx, long long pages_before) -> std::optional<FileSurvey> {
            asked.push_back({idx, pages_before});
            if (idx != 0)
                return std::nullopt;
            FileSurvey survey; // says what a's pages do not show
            survey.covered_pages = {1};
            survey.pages = 2;
            return survey;
        };
        const BatchResult result =
            run_batch({src(), {"a.pdf", "b.pdf"}, numbering_of(settings)}, callbacks);
        QVERIFY(error_lines(result).isEmpty());
        QCOMPARE(asked, (QList<QPair<int, long long>>{{0, 0}, {1, 2}}));
        const QStringList hints = hint_sentences(result.hints, Audience::CommandLine);
        QVERIFY(hints.contains(a_covered));
        QVERIFY(hints.contains(b_covered));
    }

    // What courts complain about comes back as hints of the numbered files, in list order;
    // attachments and scripts are added by qpdf, not by our fixture writer.
    void hints_name_what_courts_complain_about() {
        fixture::Page scan;
        scan.image_width = 30;
        scan.image_height = 42;
        scan.content = fixture::image_content(0, 0, 595.28, 841.89);
        fixture::Document scans;
        scans.pages = {text_page("Deckblatt"), scan, scan, text_page("Ende"), scan};
        write_fixture(file("Scan (Kopie).pdf"), scans);
        fixture::Page letter = text_page("Brief"); // a logo beside text is no scan
        letter.image_width = 8;
        letter.image_height = 8;
        letter.content += fixture::image_content(500, 780, 40, 40);
        write_fixture(file("brief.pdf"), one_page(letter));
        write_fixture(file("plain.pdf"), one_page(text_page("schlicht")));
        write_file(file("beilage.txt"), "Beilage");
        QCOMPARE(run_tool("qpdf", {file("plain.pdf"), "--add-attachment", file("beilage.txt"), "--",
                                   file("anhang.pdf")})
                     .exit_code,
                 0);
        add_open_script(file("plain.pdf"), file("update.json"), file("skript.pdf"));
        const QStringList names = {"Scan (Kopie).pdf", "brief.pdf", "anhang.pdf", "skript.pdf",
                                   "kaputt.pdf"};
        write_file(file("kaputt.pdf"), "%PDF-1.7\nkaputt");

        Outcome o = run_worker(src(), names, run_settings());
        QCOMPARE(o.errors.size(), 1); // a failed file gets no hint
        QCOMPARE(o.hints.size(), 4);
        QVERIFY2(o.hints[0].startsWith("Scan (Kopie).pdf: Seite 2–3, 5 ohne Textebene"),
                 qPrintable(o.hints[0]));
        QVERIFY(o.hints[1].startsWith("Scan (Kopie).pdf: Das besondere elektronische "
                                      "Anwaltspostfach nimmt den Dateinamen nicht an"));
        QVERIFY(o.hints[2].startsWith("anhang.pdf: Die Datei enthält eingebettete Dateien"));
        QVERIFY(o.hints[3].startsWith("skript.pdf: Die Datei enthält JavaScript"));

        // Named for filing, the copies' names need no hint, and sort in list order.
        o = run_worker(src(), names.mid(0, 2),
                       run_settings({{"erv_file_names", true}, {"prefix", "Anlage K"}}));
        QVERIFY(o.errors.isEmpty());
        QCOMPARE(o.hints.size(), 1);
        QCOMPARE(text_on_page(output("Anlage_K_1_Scan_Kopie.pdf"), 0),
                 QString("1 Deckblatt Anlage K 1"));
        QCOMPARE(text_on_page(output("Anlage_K_2_brief.pdf"), 0), QString("6 Brief Anlage K 2"));
    }

    // A signed file's copy is the original with the numbering appended: poppler still
    // finds the signature valid for what was signed. The file is signed by poppler's
    // pdfsig with a key that openssl makes.
    void signed_file_keeps_a_verifiable_signature() {
        write_fixture(file("plain.pdf"), pages("v", 2));
        const QString nss = sign_pdf(file("plain.pdf"), file("vertrag.pdf"), file("signing"));
        if (nss.isEmpty())
            QSKIP("openssl, NSS's certutil and pk12util and pdfsig are needed to sign a file");
        QFile::remove(file("plain.pdf"));

        const Outcome o = run_worker(src(), {"vertrag.pdf"}, run_settings({{"merge", true}}));
        QVERIFY2(o.errors.isEmpty(), qPrintable(o.errors.join('\n')));
        const QByteArray original = read_file(file("vertrag.pdf"));
        QVERIFY(read_file(output("vertrag.pdf")).startsWith(original));
        const QString check = QString::fromUtf8(
            run_tool("pdfsig", {"-nssdir", nss, "-nocert", output("vertrag.pdf")}).out);
        QVERIFY2(check.contains("Signature is Valid."), qPrintable(check));
        QVERIFY(check.contains("Not total document signed"));
        QCOMPARE(text_on_page(output("vertrag.pdf"), 1), QString("2 v-2 1"));
        QCOMPARE(qpdf_problems(output("vertrag.pdf")), QString());
        QCOMPARE(text_on_page(output(merged_file_name), 1), QString("2 v-2 1"));
        QCOMPARE(o.hints.size(), 1);
        QVERIFY(o.hints[0].startsWith("vertrag.pdf: In Alle_Anhänge_nummeriert.pdf gilt die "
                                      "Signatur der Datei nicht"));
        // No working copy is left behind.
        QCOMPARE(QDir(output("")).entryList(QDir::Files | QDir::Hidden).size(), 2);
        QDir(file("signing")).removeRecursively();
    }

    void second_run_replaces_its_files_and_leaves_others() {
        write_fixture(file("a.pdf"), pages("a", 1));
        QDir().mkpath(file("PDF_Ausgabe"));
        write_file(output("notiz.txt"), "bleibt");
        run_worker(src(), {"a.pdf"}, run_settings({{"merge", true}}));
        const Outcome o =
            run_worker(src(), {"a.pdf"}, run_settings({{"merge", true}, {"start_no", 9}}));
        QVERIFY(o.errors.isEmpty());
        QCOMPARE(text_on_page(output("a.pdf"), 0), QString("1 a-1 9"));
        QCOMPARE(text_on_page(output(merged_file_name), 0), QString("1 a-1 9"));
        QVERIFY(QFile::exists(output("notiz.txt")));
        QCOMPARE(QDir(file("PDF_Ausgabe")).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

    void uncreatable_output_folder_still_ends_with_done() {
        write_fixture(file("a.pdf"), pages("a", 1));
        write_file(file("PDF_Ausgabe"), {});
        const Outcome o = run_worker(src(), {"a.pdf"}, run_settings());
        QCOMPARE(o.done_count, 1);
        QCOMPARE(o.errors, QStringList("PDF_Ausgabe: Der Ausgabeordner „" + file("PDF_Ausgabe") +
                                       "“ kann nicht angelegt werden."));
    }

    // Saving renumbers a document's objects; merging many link-heavy files must still
    // give exactly their pages.
    void merging_large_link_heavy_files() {
        QStringList names;
        int total = 0;
        for (int f = 0; f < 3; ++f) {
            fixture::Document doc;
            const int count = 120 + 40 * f;
            for (int i = 0; i < count; ++i) {
                fixture::Page page = text_page(QString("S%1").arg(i + 1));
                page.link_to_page = (i * 7 + 3) % count;
                page.link_uri = "https://example.org/" + std::to_string(i);
                doc.pages.push_back(page);
            }
            for (int i = 0; i < count; i += 10)
                doc.outline.push_back({"Abschnitt " + std::to_string(i), i});
            names << QString("akte%1.pdf").arg(f + 1);
            write_fixture(file(names.back()), doc);
            total += count;
        }
        const Outcome o = run_worker(src(), names, run_settings({{"merge", true}}));
        QVERIFY2(o.errors.isEmpty(), qPrintable(o.errors.join('\n')));
        const QString merged = output(merged_file_name);
        QCOMPARE(poppler_page_count(merged), total);
        QCOMPARE(text_on_page(merged, total - 1), QString("%1 S200 3").arg(total));
        QCOMPARE(qpdf_problems(merged), QString());
    }

    // One bookmark per numbered attachment, the file's own bookmarks beneath it pointing
    // at the merged copies of their pages; read back by qpdf, not by our own reader.
    void merged_file_has_a_bookmark_per_attachment() {
        fixture::Document a = pages("a", 2);
        a.outline = {{"Klage", 0}, {"Begründung", 1}};
        a.outline_links = {{"Gericht", "https://gericht.example/"}};
        write_fixture(file("a.pdf"), a);
        write_file(file("b.pdf"), "%PDF-1.7\nkaputt");
        write_fixture(file("Vertrag vom 3.5.PDF"), pages("c", 1));
        run_worker(src(), {"a.pdf", "b.pdf", "Vertrag vom 3.5.PDF"},
                   run_settings(
                       {{"merge", true}, {"prefix", "Anlage K"}, {"separator", "Zeilenumbruch"}}));

        const QString merged = output(merged_file_name);
        const QJsonArray outline =
            QJsonDocument::fromJson(
                run_tool("qpdf", {"--json=2", "--json-key=outlines", merged}).out)["outlines"]
                .toArray();
        const auto entry = [](const QJsonValue& item) {
            return QStringLiteral("%1 → %2")
                .arg(item["title"].toString())
                .arg(item["destpageposfrom1"].toInt());
        };
        QCOMPARE(outline.size(), 2);
        QCOMPARE(entry(outline[0]), QString("Anlage K 1 – a → 1"));
        const QJsonArray own = outline[0]["kids"].toArray();
        QCOMPARE(own.size(), 2);
        QCOMPARE(entry(own[0]), QString("Klage → 1"));
        QCOMPARE(entry(own[1]), QString("Begründung → 2"));
        QCOMPARE(entry(outline[1]), QString("Anlage K 3 – Vertrag vom 3.5 → 3"));
        QVERIFY(outline[1]["kids"].toArray().isEmpty());

        const ToolRun catalog = run_tool("qpdf", {"--show-object=trailer", merged});
        const QString root =
            QString::fromUtf8(catalog.out).section("/Root ", 1).section(" R", 0, 0);
        QVERIFY(run_tool("qpdf", {"--show-object=" + root.section(' ', 0, 0), merged})
                    .out.contains("/PageMode /UseOutlines"));
        QCOMPARE(qpdf_problems(merged), QString());
    }

    // A stop starts no further file; the files already started are finished. The merged
    // file would miss files, so it is not written.
    void stop_starts_no_further_file() {
        QStringList names;
        for (int i = 0; i < 6; ++i) {
            names << QString("%1.pdf").arg(i);
            write_fixture(file(names.back()), pages("x", 20));
        }
        std::atomic_bool stop{true};
        Outcome o = run_worker(src(), names, run_settings({{"merge", true}}), {}, &stop);
        QVERIFY(o.stopped);
        QVERIFY(o.progress.isEmpty());
        QVERIFY(QDir(output("")).isEmpty());

        stop = false;
        BatchCallbacks callbacks;
        int handled = 0;
        callbacks.progress = [&](int n, const QString&) {
            handled = n;
            stop = true;
        };
        callbacks.stop = &stop;
        const BatchResult result =
            run_batch({src(), names, numbering_of(run_settings({{"merge", true}}))}, callbacks);
        QVERIFY(error_lines(result).isEmpty());
        // Files are started in list order, so the copies are the list's first files.
        int copies = 0;
        while (copies < names.size() && QFile::exists(output(names[copies])))
            ++copies;
        for (int i = copies; i < names.size(); ++i)
            QVERIFY(!QFile::exists(output(names[i])));
        QCOMPARE(handled, copies);
        QCOMPARE(QFile::exists(output(merged_file_name)), !result.stopped);
        QCOMPARE(result.stopped, copies < names.size());
    }

    // The window's thread: progress and the result arrive as signals, and destroying a
    // running worker waits for it.
    void worker_signals_and_waits_when_destroyed() {
        for (int i = 0; i < 4; ++i)
            write_fixture(file(QString("%1.pdf").arg(i)), pages("x", 30));
        auto* worker =
            new Worker(src(), {"0.pdf", "1.pdf", "2.pdf", "3.pdf"}, numbering_of(run_settings()));
        QSignalSpy progress(worker, &Worker::progress);
        QSignalSpy done(worker, &Worker::done);
        BatchResult result;
        QObject::connect(worker, &Worker::done, [&] { result = worker->result(); });
        worker->start();
        delete worker;
        QCOMPARE(progress.size(), 4);
        QCOMPARE(done.size(), 1);
        QCOMPARE(result.out, file("PDF_Ausgabe"));
        QVERIFY(all_written(result));
        QVERIFY(QFile::exists(output("3.pdf")));
    }
};

QTEST_GUILESS_MAIN(WorkerTest)
#include "worker_test.moc"
