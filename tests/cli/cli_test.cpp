#include "engine/rules/option_table.h"
#include "engine/rules/output_names.h"
#include "tests/engine/readback.h"
#include "tests/support/test_files.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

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

// A run that gets Ctrl+C once its first file is numbered.
Run interrupted_batch(const QStringList& args) {
    QProcess process;
    process.start(LUMAREK_BATCH, args);
    QByteArray out;
    while (!out.contains("[1/") && process.waitForReadyRead(60000))
        out += process.readAllStandardOutput();
    ::kill(pid_t(process.processId()), SIGINT);
    process.waitForFinished(60000);
    out += process.readAllStandardOutput();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(out), QString::fromUtf8(process.readAllStandardError())};
}

// Writes `plain` protected by `user` (and `owner`) to `target`, and a password file
// `list` readable by its owner only, as the tool asks of it.
void protect(const QString& plain, const QString& target, const QString& user, const QString& owner,
             const QString& list, const QByteArray& lines) {
    QCOMPARE(run_tool("qpdf", {"--encrypt", user, owner, "256", "--", plain, target}).exit_code, 0);
    write_file(list, lines);
    QFile::setPermissions(list, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A home, and with it a trash, inside `folder` for as long as it lives: the trash of a
// home on the same disk as the files it takes.
class HomeIn {
  public:
    explicit HomeIn(const QTemporaryDir& folder) : home(qgetenv("HOME")) {
        qputenv("HOME", folder.path().toUtf8());
        qputenv("XDG_DATA_HOME", folder.filePath("data").toUtf8());
    }
    ~HomeIn() {
        qputenv("HOME", home);
        qunsetenv("XDG_DATA_HOME");
    }
    HomeIn(const HomeIn&) = delete;
    HomeIn& operator=(const HomeIn&) = delete;

  private:
    const QByteArray home;
};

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
        QTest::newRow("files without names") << QStringList{".", "--files"} << QByteArray();
        QTest::newRow("file not in the folder")
            << QStringList{".", "--files", "a.pdf", "fehlt.pdf"} << QByteArray();
        QTest::newRow("file outside the folder")
            << QStringList{".", "--files", "../a.pdf"} << QByteArray();
        QTest::newRow("template without name") << QStringList{".", "--template"} << QByteArray();
        QTest::newRow("template not stored")
            << QStringList{".", "--template", "Fehlt"}
            << QByteArray(R"({"templates": {"Gericht": {"start_no": 4}}})");
        QTest::newRow("file given twice")
            << QStringList{".", "--files", "a.pdf", "b.pdf", "a.pdf"} << QByteArray();
        QTest::newRow("start not a number") << QStringList{".", "--start", "drei"} << QByteArray();
        QTest::newRow("start out of range") << QStringList{".", "--start=1000000"} << QByteArray();
        QTest::newRow("font size out of range")
            << QStringList{".", "--font-size", "5,5"} << QByteArray();
        QTest::newRow("margin without value") << QStringList{".", "--margin-x"} << QByteArray();
        QTest::newRow("unknown position")
            << QStringList{".", "--position", "Mitte"} << QByteArray();
        QTest::newRow("ambiguous position")
            << QStringList{".", "--position", "unten"} << QByteArray();
        QTest::newRow("unknown page number mode")
            << QStringList{".", "--page-numbers", "immer"} << QByteArray();
        QTest::newRow("flag with a value") << QStringList{".", "--merge=ja"} << QByteArray();
        QTest::newRow("prefix the font lacks")
            << QStringList{".", "--prefix", "Anlage K/B \U0001F600"} << QByteArray();
        QTest::newRow("password file missing")
            << QStringList{".", "--passwords", "/nicht/da.txt"} << QByteArray();
    }
    void usage_errors_exit_with_two() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, settings);
        QTemporaryDir folder;
        write_fixture(folder.filePath("a.pdf"), one_page(text_page("a")));
        write_fixture(folder.filePath("b.pdf"), one_page(text_page("b")));
        if (args.contains("."))
            args.replace(args.indexOf("."), folder.path());
        if (!settings.isEmpty()) {
            write_file(folder.filePath("s.json"), settings);
            args << "--settings" << folder.filePath("s.json");
        }
        const Run run = batch(args);
        QCOMPARE(run.exit_code, 2);
        QVERIFY(!run.err.trimmed().isEmpty());
        // Refused before anything is written.
        QVERIFY(!QFileInfo::exists(folder.filePath("PDF_Ausgabe")));
    }

    // A wrong value is named together with what is allowed.
    void wrong_values_name_what_is_allowed() {
        QCOMPARE(batch({".", "--position", "Mitte"}).err.section('\n', 0, 0),
                 QString("--position: „Mitte“ ist nicht erlaubt. Erlaubt sind: Oben links, Oben "
                         "mittig, Oben rechts, Unten links, Unten mittig, Unten rechts."));
        QCOMPARE(batch({".", "--margin-y", "-1"}).err.section('\n', 0, 0),
                 QString("--margin-y: „-1“ ist keine Zahl von 0 bis 70."));
        QCOMPARE(batch({".", "--position", "unten"}).err.section('\n', 0, 0),
                 QString("--position: „unten“ ist mehrdeutig: Unten links, Unten mittig, Unten "
                         "rechts."));
        QCOMPARE(batch({".", "--prefix", "Anlage \U0001F600"}).err.section('\n', 0, 0),
                 QString("--prefix: Das Zeichen „\U0001F600“ (U+1F600) ist in der Schrift "
                         "Helvetica nicht enthalten."));
    }

    // Nothing numbered is no success.
    void folder_without_pdfs_exits_with_one() {
        QTemporaryDir folder;
        QCOMPARE(batch({folder.path()}).exit_code, 1);
        write_file(folder.filePath("notiz.txt"), "keine Anlage");
        const Run run = batch({folder.path()});
        QCOMPARE(run.exit_code, 1);
        QVERIFY(run.err.startsWith("Keine PDF-Dateien oder Bilder in "));
    }

    // A failed file is named as such in the progress, and the run ends with the window's
    // summary. --skip-unreadable numbers only the files that open, so that no number is
    // missing; a password file opens a protected one, whose copy is written without it, and
    // its names of files the folder does not hold are named.
    void unreadable_files_data() {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<int>("exit_code");
        QTest::addColumn<QStringList>("progress");
        QTest::addColumn<QString>("last_label");
        QTest::newRow("kept in the numbering")
            << QStringList() << 1
            << QStringList{"[1/4] Bearbeitet: a.pdf",
                           "[2/4] Fehler: b.pdf",
                           "[3/4] Fehler: c.pdf",
                           "[4/4] Bearbeitet: d.pdf",
                           "2 von 4 Dateien wurden nummeriert und in „%1“ gespeichert.",
                           "Anlage K 2 und Anlage K 3 fehlen."}
            << "Anlage K 4";
        QTest::newRow("skipped")
            << QStringList{"--skip-unreadable"} << 0
            << QStringList{"[1/2] Bearbeitet: a.pdf", "[2/2] Bearbeitet: d.pdf",
                           "2 von 2 Dateien wurden nummeriert und in „%1“ gespeichert."}
            << "Anlage K 2";
        QTest::newRow("password given")
            << QStringList{"--skip-unreadable", "--passwords", "kennwoerter.txt"} << 0
            << QStringList{"[1/3] Bearbeitet: a.pdf", "[2/3] Bearbeitet: c.pdf",
                           "[3/3] Bearbeitet: d.pdf",
                           "3 von 3 Dateien wurden nummeriert und in „%1“ gespeichert."}
            << "Anlage K 3";
    }
    void unreadable_files() {
        QFETCH(QStringList, flags);
        QFETCH(int, exit_code);
        QFETCH(QStringList, progress);
        QFETCH(QString, last_label);
        QTemporaryDir folder;
        const QString in = folder.filePath("in");
        QDir().mkpath(in);
        for (const char* name : {"a", "d"})
            write_fixture(QDir(in).filePath(QString(name) + ".pdf"), one_page(text_page(name)));
        write_file(QDir(in).filePath("b.pdf"), "kein PDF");
        write_fixture(folder.filePath("c.pdf"), one_page(text_page("c")));
        protect(folder.filePath("c.pdf"), QDir(in).filePath("c.pdf"), "geheim", "owner",
                folder.filePath("kennwoerter.txt"),
                "# Kennwörter\nc.pdf\tgeheim\nBrief an X.pdf\tgeheim\n");
        if (flags.contains("kennwoerter.txt"))
            flags.replace(flags.indexOf("kennwoerter.txt"), folder.filePath("kennwoerter.txt"));

        const Run run = batch(QStringList{in, "--prefix", "Anlage K"} + flags);
        QCOMPARE(run.exit_code, exit_code);
        const QString out = QDir(in).filePath("PDF_Ausgabe");
        progress.replaceInStrings("%1", out);
        QCOMPARE(run.out.trimmed().split('\n'), progress);
        QCOMPARE(text_on_page(QDir(out).filePath("d.pdf"), 0), "d " + last_label);
        QCOMPARE(run.err.contains("Übersprungen: b.pdf: "), flags.contains("--skip-unreadable"));
        if (flags.contains("--passwords")) {
            QCOMPARE(text_on_page(QDir(out).filePath("c.pdf"), 0), QString("c Anlage K 2"));
            QVERIFY(run_tool("qpdf", {"--show-encryption", QDir(out).filePath("c.pdf")})
                        .out.contains("File is not encrypted"));
            QVERIFY(run.err.contains("Hinweis: c.pdf: Die Datei ist durch ein Kennwort "
                                     "geschützt; ihre Kopie ist ohne Kennwort geschrieben"));
            QVERIFY(!run.err.contains("geheim"));
            // A name the folder does not hold is named; the others are not.
            QVERIFY2(run.err.contains(
                         "Hinweis: kennwoerter.txt: Keine Datei „Brief an X.pdf“ im Ordner.\n"),
                     qPrintable(run.err));
            QCOMPARE(run.err.count("Keine Datei"), 1);
            QVERIFY(!run.err.contains("für andere Benutzer lesbar"));
        }
    }

    // A scan protected by a password, opened with the password file and recognised: its
    // copy carries the text, and no hint calls its page with text a page without text. Each
    // page read is told on its own line, and Tesseract's own notes (a blank page makes
    // them) stay out of what the user reads.
    void protected_scan_is_recognised() {
        for (const char* tool : {"pdftoppm", "img2pdf"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                QSKIP("poppler-utils and img2pdf are needed for a scan");
        QTemporaryDir folder;
        const QString in = folder.filePath("in");
        QDir().mkpath(in);
        lumarek::fixture::Page page;
        page.content = lumarek::fixture::text_content(
            {"Kaufvertrag zwischen der Klägerin", "und dem Beklagten vom 12. März 2024"}, 72, 700,
            16, 24);
        lumarek::fixture::Document pages = one_page(page);
        pages.pages.push_back(lumarek::fixture::Page());
        write_fixture(folder.filePath("text.pdf"), pages);
        QCOMPARE(run_tool("pdftoppm", {"-r", "300", "-gray", "-png", folder.filePath("text.pdf"),
                                       folder.filePath("scan")})
                     .exit_code,
                 0);
        QCOMPARE(run_tool("img2pdf", {"-o", folder.filePath("scan.pdf"),
                                      folder.filePath("scan-1.png"), folder.filePath("scan-2.png")})
                     .exit_code,
                 0);
        const QString name = "Band 1 (Scan).pdf";
        protect(folder.filePath("scan.pdf"), QDir(in).filePath(name), "geheim", "geheim",
                folder.filePath("kennwoerter.txt"), name.toUtf8() + "\tgeheim\n");

        const ToolRun tool =
            run_tool("env", {"XDG_CACHE_HOME=" + folder.filePath("cache"), LUMAREK_BATCH, in,
                             "--ocr", "--passwords", folder.filePath("kennwoerter.txt")});
        const QString err = QString::fromUtf8(tool.err);
        if (err.contains("Texterkennung kann nicht gestartet"))
            QSKIP("Tesseract's German and orientation models are needed");
        QCOMPARE(tool.exit_code, 0);
        QVERIFY2(text_on_page(QDir(in).filePath("PDF_Ausgabe/" + name), 0).contains("Kaufvertrag"),
                 qPrintable(err));
        QVERIFY2(!err.contains("Seite 1 ohne Textebene"), qPrintable(err));
        QCOMPARE(QString::fromUtf8(tool.out).split('\n').mid(0, 3),
                 (QStringList{"Texterkennung: Seite 1 von 2 (Band 1 (Scan).pdf)",
                              "Texterkennung: Seite 2 von 2 (Band 1 (Scan).pdf)",
                              "[1/1] Bearbeitet: Band 1 (Scan).pdf"}));
        for (const QString& line : err.trimmed().split('\n'))
            QVERIFY2(line.startsWith("Hinweis: "), qPrintable(err));
    }

    // A file that opens but of which no copy can be written is found before the run and left
    // out by --skip-unreadable like one that does not open: the numbers close up, in the
    // copies and the index.
    void skip_unreadable_closes_up_for_a_file_whose_copy_fails() {
        QTemporaryDir folder;
        const QString in = folder.filePath("in");
        QDir().mkpath(in);
        for (const char* name : {"a", "c", "d"})
            write_fixture(QDir(in).filePath(QString(name) + ".pdf"), one_page(text_page(name)));
        if (!write_pdf_failing_on_save(QDir(in).filePath("b.pdf")))
            QSKIP("groff and qpdf are needed for a file that fails when saved");

        const Run run = batch({in, "--prefix", "K", "--index", "--merge", "--skip-unreadable"});
        QCOMPARE(run.exit_code, 0);
        const QDir out(QDir(in).filePath("PDF_Ausgabe"));
        QVERIFY2(run.err.contains("Übersprungen: b.pdf: "), qPrintable(run.err));
        QVERIFY(!out.exists("b.pdf"));
        QCOMPARE(text_on_page(out.filePath("c.pdf"), 0), QString("c K 2"));
        QCOMPARE(text_on_page(out.filePath("d.pdf"), 0), QString("d K 3"));
        const QString index = text_on_page(out.filePath("Anlagenverzeichnis.pdf"), 0);
        QVERIFY2(index.contains("K 3") && !index.contains("K 4"), qPrintable(index));
    }

    // Pages cut out of a longer document by qpdf, which keeps the objects of the pages left
    // out as null inside object streams: numbered like any other file, also where
    // --skip-unreadable first checks that a copy of it can be written.
    void pages_cut_out_by_qpdf_are_numbered() {
        const QString manual = "/usr/share/R/doc/manual/R-FAQ.pdf";
        if (!QFile::exists(manual))
            QSKIP("Debian's r-doc-pdf holds the document this test cuts pages from");
        QTemporaryDir folder;
        QCOMPARE(run_tool("qpdf", {manual, "--pages", ".", "1-2", "--", "--object-streams=generate",
                                   folder.filePath("a.pdf")})
                     .exit_code,
                 0);
        const Run run = batch({folder.path(), "--prefix", "K", "--skip-unreadable"});
        QCOMPARE(run.exit_code, 0);
        QVERIFY2(run.out.contains("1 von 1 Datei wurde nummeriert"), qPrintable(run.out + run.err));
        const QString copy = folder.filePath("PDF_Ausgabe/a.pdf");
        QCOMPARE(qpdf_problems(copy), QString());
        QCOMPARE(poppler_page_count(copy), 2);
        QVERIFY2(text_on_page(copy, 1).contains("K 1"), qPrintable(text_on_page(copy, 1)));
    }

    // A case file named like the index is numbered like any other: the index is written
    // under another name, said in a hint, and the run counts every file as numbered.
    void case_file_named_like_the_index() {
        QTemporaryDir folder;
        for (const char* name : {"a", "Anlagenverzeichnis"})
            write_fixture(folder.filePath(QString(name) + ".pdf"), one_page(text_page(name)));
        const Run run = batch({folder.path(), "--prefix", "K", "--index"});
        QCOMPARE(run.exit_code, 0);
        const QDir out(folder.filePath("PDF_Ausgabe"));
        QVERIFY2(run.out.contains("2 von 2 Dateien wurden nummeriert"), qPrintable(run.out));
        QVERIFY(!run.out.contains("fehlt"));
        QCOMPARE(text_on_page(out.filePath("Anlagenverzeichnis.pdf"), 0),
                 QString("Anlagenverzeichnis K 2"));
        QVERIFY(text_on_page(out.filePath("Anlagenverzeichnis_1.pdf"), 0).contains("K 2"));
        QVERIFY2(run.err.contains("Hinweis: Anlagenverzeichnis.pdf heißt wie das Verzeichnis; das "
                                  "Verzeichnis wird als Anlagenverzeichnis_1.pdf geschrieben."),
                 qPrintable(run.err));
    }

    // Numbered copies numbered again: the earlier label, marked as Lumarek's own, is
    // replaced instead of stacked, and it is not taken for content under the new one.
    void earlier_labels_are_replaced() {
        QTemporaryDir folder;
        const QString in = folder.filePath("in");
        QDir().mkpath(in);
        lumarek::fixture::Document two_pages = one_page(text_page("Vertrag"));
        two_pages.pages.push_back(text_page("Seite"));
        write_fixture(QDir(in).filePath("a.pdf"), two_pages);
        QCOMPARE(batch({in, "--prefix", "Anlage K", "--position", "oben r"}).exit_code, 0);
        const QString first = QDir(in).filePath("PDF_Ausgabe/a.pdf");
        QCOMPARE(text_on_page(first, 1), QString("Anlage K 1 Seite"));
        const QString again = folder.filePath("again");
        QDir().mkpath(again);
        QVERIFY(QFile::copy(first, QDir(again).filePath("a.pdf")));

        const Run run = batch({again, "--prefix", "Anlage B", "--start", "4", "--position", "ob re",
                               "--page-numbers", "fortl"});
        QCOMPARE(run.exit_code, 0);
        const QString second = QDir(again).filePath("PDF_Ausgabe/a.pdf");
        QCOMPARE(text_on_page(second, 0), QString("Anlage B 4 Vertrag 1"));
        QCOMPARE(text_on_page(second, 1), QString("Anlage B 4 Seite 2"));
        QCOMPARE(run.err.trimmed(), QString("Hinweis: a.pdf: frühere Beschriftung ersetzt"));
    }

    // Copies of an earlier run under names this run does not give stay, named in a hint
    // with the flag that clears them; --clean-output moves them to the trash first.
    void older_copies_in_the_output_folder() {
        QTemporaryDir folder;
        const QString in = folder.filePath("in");
        QDir().mkpath(in);
        const HomeIn trash_home(folder);
        for (const char* name : {"Vertrag", "Rechnung"})
            write_fixture(QDir(in).filePath(QString(name) + ".pdf"), one_page(text_page(name)));
        QCOMPARE(batch({in, "--prefix", "Anlage K", "--erv-names"}).exit_code, 0);
        const QString out = QDir(in).filePath("PDF_Ausgabe");
        const QStringList first = QDir(out).entryList(QDir::Files);
        QCOMPARE(first, (QStringList{"Anlage_K_1_Rechnung.pdf", "Anlage_K_2_Vertrag.pdf"}));

        Run run = batch({in, "--prefix", "Anlage K"});
        QCOMPARE(run.exit_code, 0);
        QVERIFY2(run.err.contains("Hinweis: Im Ausgabeordner liegen 2 ältere PDF-Dateien, die "
                                  "dieser Lauf nicht geschrieben hat (Anlage_K_1_Rechnung.pdf, "
                                  "Anlage_K_2_Vertrag.pdf)"),
                 qPrintable(run.err));
        QVERIFY(run.err.contains("--clean-output verschiebt sie"));
        QCOMPARE(QDir(out).entryList(QDir::Files).size(), 4);

        run = batch({in, "--prefix", "Anlage K", "--clean-output"});
        QCOMPARE(run.exit_code, 0);
        QCOMPARE(run.err.trimmed(),
                 QString("Hinweis: 2 ältere PDF-Dateien aus dem Ausgabeordner in den Papierkorb "
                         "verschoben: Anlage_K_1_Rechnung.pdf, Anlage_K_2_Vertrag.pdf."));
        QCOMPARE(QDir(out).entryList(QDir::Files), (QStringList{"Rechnung.pdf", "Vertrag.pdf"}));
        const QStringList trashed =
            QDir(folder.filePath("data/Trash/files")).entryList(QDir::Files);
        QCOMPARE(trashed, first);
    }

    // Stopped with Ctrl+C over the outputs of an earlier full run: the merged file and the
    // index of that run would look current beside the new copies, so they go to the trash,
    // and the first line after the progress says so.
    void a_stopped_run_clears_the_earlier_merged_file_and_index() {
        QTemporaryDir folder;
        const QString in = folder.filePath("in");
        QDir().mkpath(in);
        const HomeIn trash_home(folder);
        lumarek::fixture::Document pages;
        for (int page = 0; page < 20; ++page)
            pages.pages.push_back(text_page("Seite"));
        for (int i = 1; i <= 40; ++i)
            write_fixture(QDir(in).filePath(QString("Anlage %1.pdf").arg(i, 2, 10, QChar('0'))),
                          pages);
        const QStringList flags{"--prefix", "Anlage K", "--merge", "--index"};
        QCOMPARE(batch(QStringList{in} + flags).exit_code, 0);
        const QDir out(QDir(in).filePath("PDF_Ausgabe"));
        QCOMPARE(out.entryList(QDir::Files).size(), 42);

        const Run run = interrupted_batch(QStringList{in} + flags);
        const QStringList trashed =
            QDir(folder.filePath("data/Trash/files")).entryList(QDir::Files);
        QCOMPARE(run.exit_code, 1);
        QVERIFY2(run.err.contains("Abgebrochen: "), qPrintable(run.err));
        QCOMPARE(run.err.section('\n', 0, 0),
                 QString("Anlagenverzeichnis.pdf und Alle_Anhänge_nummeriert.pdf aus einem "
                         "früheren Lauf passen nicht zu den neuen Kopien und wurden in den "
                         "Papierkorb verschoben."));
        QVERIFY(!out.exists(QString::fromUtf8(lumarek::merged_file_name)));
        QVERIFY(!out.exists(QString::fromUtf8(lumarek::index_file_name)));
        QCOMPARE(trashed, (QStringList{"Alle_Anhänge_nummeriert.pdf", "Anlagenverzeichnis.pdf"}));
    }

    // A folder where the merged file would go is the user's, not an earlier merged file:
    // the run reports that it cannot write there and leaves the folder where it is.
    void a_folder_named_like_the_merged_file_stays() {
        QTemporaryDir folder;
        const HomeIn trash_home(folder);
        const QString in = folder.filePath("in");
        const QString taken = QDir(in).filePath(QStringLiteral("PDF_Ausgabe/") +
                                                QString::fromUtf8(lumarek::merged_file_name));
        QVERIFY(QDir().mkpath(taken));
        write_fixture(QDir(in).filePath("a.pdf"), one_page(text_page("a")));
        write_file(QDir(taken).filePath("notiz.txt"), "bleibt");
        const Run run = batch({in, "--merge"});
        QCOMPARE(run.exit_code, 1);
        QVERIFY2(run.err.contains("Zusammengeführte PDF: Die Datei kann nicht gespeichert werden"),
                 qPrintable(run.err));
        QVERIFY(!run.err.contains("Papierkorb"));
        QCOMPARE(read_file(QDir(taken).filePath("notiz.txt")), QByteArray("bleibt"));
    }

    // Flags go before the settings file and a template; values go through the form's
    // conversions, and choices may be shortened while they stay unambiguous.
    void flags_override_settings_and_templates() {
        QTemporaryDir folder;
        write_fixture(folder.filePath("a.pdf"), one_page(text_page("a")));
        write_fixture(folder.filePath("b.pdf"), one_page(text_page("b")));
        write_file(folder.filePath("s.json"),
                   R"({"prefix": "Anlage", "merge": true,
                       "templates": {"Gericht": {"prefix": "Anlage K", "start_no": 4}}})");
        const Run run =
            batch({folder.path(), "--settings", folder.filePath("s.json"), "--template", "Gericht",
                   "--start", "7", "--position", "oben L", "--margin-x", "12,5", "--margin-y=10",
                   "--page-numbers", "Pro", "--page-position", "Unten rechts", "--no-merge"});
        QCOMPARE(run.exit_code, 0);
        const QString copy = folder.filePath("PDF_Ausgabe/b.pdf");
        QCOMPARE(text_on_page(copy, 0), QString("Anlage K 8 b 1"));
        const QRectF anlage = box_of(words_on_page(copy, 0), "Anlage");
        QVERIFY(near(anlage.left(), 12.5 * 72 / 25.4));
        QVERIFY(near(anlage.top(), 10 * 72 / 25.4));
        QVERIFY(!QFileInfo::exists(folder.filePath("PDF_Ausgabe/Alle_Anhänge_nummeriert.pdf")));
    }

    // The check is on unless switched off; its findings are hints, so the exit code stays 0.
    void covered_labels_are_hints() {
        QTemporaryDir folder;
        lumarek::fixture::Page page = text_page("Inhalt");
        page.content += lumarek::fixture::text_content({"Fusszeile unter der Nummer"}, 440, 30, 12);
        write_fixture(folder.filePath("a.pdf"), one_page(page));
        const auto notes = [&](const QStringList& flags) {
            const Run run = batch(QStringList{folder.path()} + flags);
            return QStringList{QString::number(run.exit_code), run.err.trimmed()};
        };
        QCOMPARE(
            notes({}),
            (QStringList{"0", "Hinweis: a.pdf: Die Beschriftung überdeckt Inhalt auf Seite 1."}));
        QCOMPARE(notes({"--shrink-content"}),
                 (QStringList{"0", "Hinweis: a.pdf: Seiteninhalt auf 99 % verkleinert."}));
        QCOMPARE(notes({"--no-check-overlap", "--shrink-content"}), (QStringList{"0", ""}));
        QVERIFY(batch({"--help"})
                    .out.contains("--check-overlap, --no-check-overlap\n"
                                  "      Überdeckung prüfen"));
    }

    // A hint names an option by its flag, also where the window's label holds parentheses.
    void hints_name_the_flags() {
        QTemporaryDir folder;
        lumarek::fixture::Page scan;
        scan.image_width = 30;
        scan.image_height = 42;
        scan.content = lumarek::fixture::image_content(0, 0, 595.28, 841.89);
        write_fixture(folder.filePath("scan.pdf"), one_page(scan));
        const Run run = batch({folder.path(), "--no-check-overlap"});
        QCOMPARE(run.exit_code, 0);
        QCOMPARE(run.err.trimmed(),
                 QString("Hinweis: scan.pdf: Seite 1 ohne Textebene (nur Bild), also nicht "
                         "durchsuchbar. Üblich, wenn auch nicht vorgeschrieben, sind "
                         "durchsuchbare Anlagen: --ocr ergänzt den Text."));
    }

    void files_gives_the_order() {
        QTemporaryDir folder;
        const auto in = [&](const QString& name) { return folder.filePath(name); };
        for (const char* name : {"a.pdf", "b.pdf", "c.pdf"})
            write_fixture(in(name), one_page(text_page(name)));
        const Run run = batch({folder.path(), "--files", "c.pdf", "a.pdf"});
        QCOMPARE(run.exit_code, 0);
        QCOMPARE(run.out.split('\n').mid(0, 2),
                 (QStringList{"[1/2] Bearbeitet: c.pdf", "[2/2] Bearbeitet: a.pdf"}));
        QCOMPARE(text_on_page(in("PDF_Ausgabe/c.pdf"), 0), QString("c.pdf 1"));
        QCOMPARE(text_on_page(in("PDF_Ausgabe/a.pdf"), 0), QString("a.pdf 2"));
        QVERIFY(!QFileInfo::exists(in("PDF_Ausgabe/b.pdf")));
    }

    // On a terminal the progress is one line redrawn in place; `script` gives the tool a
    // terminal of its own.
    void progress_line_on_a_terminal() {
        if (QStandardPaths::findExecutable("script").isEmpty())
            QSKIP("util-linux script is needed for a terminal");
        QTemporaryDir folder;
        for (const char* name : {"a.pdf", "b.pdf"})
            write_fixture(folder.filePath(name), one_page(text_page(name)));
        const ToolRun run = run_tool(
            "script",
            {"-qec", QStringLiteral("'%1' '%2'").arg(LUMAREK_BATCH, folder.path()), "/dev/null"});
        QCOMPARE(run.exit_code, 0);
        const QString shown = QString::fromUtf8(run.out);
        QVERIFY2(shown.contains("\r\033[K[1/2] Bearbeitet: a.pdf\r\033[K[2/2] Bearbeitet: b.pdf"),
                 qPrintable(shown));
    }

    // A German locale writes numbers with a decimal comma; the content streams must not:
    // the labels, the index and the shrunk content all carry numbers.
    void german_locale_writes_sound_pages() {
        QTemporaryDir locales;
        if (run_tool("localedef", {"-i", "de_DE", "-f", "UTF-8", locales.filePath("de_DE.UTF-8")})
                .exit_code != 0)
            QSKIP("localedef and Debian's locales are needed to make a German locale");
        QTemporaryDir folder;
        lumarek::fixture::Page footer = text_page("Vertrag");
        footer.content +=
            lumarek::fixture::text_content({"Seite 1 von 1 - Unterschrift Muster"}, 400, 30);
        write_fixture(folder.filePath("a.pdf"), one_page(footer));
        const ToolRun run =
            run_tool("env", {"LOCPATH=" + locales.path(), "LC_ALL=de_DE.UTF-8", LUMAREK_BATCH,
                             folder.path(), "--prefix", "Anlage K", "--font-size", "10,5",
                             "--margin-x", "8,5", "--shrink-content", "--index"});
        QCOMPARE(run.exit_code, 0);
        QVERIFY2(run.err.contains("Seiteninhalt auf "), run.err.constData());
        const QString copy = folder.filePath("PDF_Ausgabe/a.pdf");
        const QList<Word> words = words_on_page(copy, 0);
        QRectF label; // the label's number, right of the footer's numbers
        for (const Word& word : words)
            if (word.text == "1" && word.box.right() > label.right())
                label = word.box;
        QVERIFY(box_of(words, "Anlage").isValid() && box_of(words, "Vertrag").isValid());
        QVERIFY(qAbs(label.right() - (595.28 - 8.5 / 25.4 * 72)) < 0.5);
        const QString index =
            text_on_page(folder.filePath("PDF_Ausgabe/Anlagenverzeichnis.pdf"), 0);
        // A single short row: poppler reads the number column after the others.
        QVERIFY2(index.endsWith("Anlage Bezeichnung Anlage K 1 a Seiten 1"), qPrintable(index));
    }

    void help_explains_the_call() {
        const Run run = batch({"--help"});
        QCOMPARE(run.exit_code, 0);
        QVERIFY(run.out.startsWith("Aufruf: lumarek-batch ORDNER"));
    }

    // --clear-cache alone empties the recognition cache and says how much it held; with
    // a folder it goes on to number it.
    void clear_cache_empties_the_recognition_cache() {
        const QString cache = dir.filePath("cache/lumarek/Texterkennung");
        QVERIFY(QDir().mkpath(cache));
        write_file(cache + "/deu-1-abc.json", QByteArray(1500, 'x'));
        const auto cleared = [this](const QStringList& args) {
            const ToolRun run =
                run_tool("env", QStringList{"XDG_CACHE_HOME=" + dir.filePath("cache"),
                                            LUMAREK_BATCH, "--clear-cache"} +
                                    args);
            return Run{run.exit_code, QString::fromUtf8(run.out), QString::fromUtf8(run.err)};
        };
        Run run = cleared({});
        QCOMPARE(run.exit_code, 0);
        QCOMPARE(run.out,
                 "Zwischenspeicher geleert (2 KB): " + dir.filePath("cache/lumarek") + "\n");
        QVERIFY(!QFileInfo::exists(dir.filePath("cache/lumarek")));

        QVERIFY(QDir().mkpath(path("nach dem Leeren")));
        write_fixture(path("nach dem Leeren/a.pdf"), one_page(text_page("eins")));
        run = cleared({path("nach dem Leeren")});
        QCOMPARE(run.exit_code, 0);
        QVERIFY(run.out.startsWith("Zwischenspeicher geleert (0 KB): "));
        QVERIFY(QFileInfo::exists(path("nach dem Leeren/PDF_Ausgabe/a.pdf")));
    }

    // The help and both command-line sections of the README name every option of the
    // table: its settings key when a settings file may hold it, its flags when it has one.
    void help_and_readme_name_every_option() {
        const QString help = batch({"--help"}).out.simplified();
        QFile file(LUMAREK_README);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString readme = QString::fromUtf8(file.readAll());
        const QStringList sections{readme.section("### Kommandozeile", 1).section("\n### ", 0, 0),
                                   readme.section("### Command line", 1).section("\n### ", 0, 0)};
        for (const lumarek::OptionKey* option : lumarek::option_table) {
            const QString key = QString::fromUtf8(option->key.data(), option->key.size());
            if (option->in_template)
                QVERIFY2(help.contains(key + ',') || help.contains(key + ')'), qPrintable(key));
            if (option->flag.empty())
                continue;
            QStringList flags{QString::fromUtf8(option->flag.data(), option->flag.size())};
            if (option->type() == lumarek::OptionType::Flag || !option->switches_on.empty())
                flags << "--no-" + flags[0].mid(2);
            for (const QString& flag : flags) {
                QVERIFY2(help.contains(flag), qPrintable(flag));
                for (const QString& section : sections)
                    QVERIFY2(section.contains('`' + flag), qPrintable(flag));
            }
        }
    }

    // The window's order and defaults: natural order, start 1, bottom right, 10 pt,
    // margins of 8.5 mm; millimetre margins are turned into points as the form does.
    // A case folder of a letter, a photo, a fax scan and a damaged picture: one run, one
    // order, the copies PDFs under the court names, the damaged one named with its kind.
    void images_are_numbered_with_the_pdfs() {
        for (const char* tool : {"convert", "exiftool"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                QSKIP("ImageMagick and exiftool are needed to make the pictures");
        QTemporaryDir folder;
        const auto in = [&](const QString& name) { return folder.filePath(name); };
        write_fixture(in("1 Brief.pdf"), one_page(text_page("Brief")));
        QVERIFY(write_turned_photo(in("2 Foto Küche.jpg")));
        QCOMPARE(run_tool("convert",
                          {"-size", "1728x2200", "xc:white", "xc:white", "-units", "PixelsPerInch",
                           "-density", "200", "-compress", "Group4", in("3 Fax.TIF")})
                     .exit_code,
                 0);
        write_file(in("4 Bildschirm.png"), "kein Bild");

        const Run run = batch({folder.path(), "--prefix", "Anlage", "--erv-names", "--merge"});
        QCOMPARE(run.exit_code, 1);
        QCOMPARE(run.out.split('\n').mid(0, 4),
                 (QStringList{"[1/4] Bearbeitet: 1 Brief.pdf", "[2/4] Bearbeitet: 2 Foto Küche.jpg",
                              "[3/4] Bearbeitet: 3 Fax.TIF", "[4/4] Fehler: 4 Bildschirm.png"}));
        QVERIFY(run.err.contains("Fehler: 4 Bildschirm.png: Das Bild ist beschädigt und kann "
                                 "nicht gelesen werden."));
        const QString out = folder.filePath("PDF_Ausgabe/");
        QCOMPARE(text_on_page(out + "Anlage_2_2_Foto_Küche.pdf", 0), QString("Anlage 2"));
        QCOMPARE(poppler_page_count(out + "Anlage_3_3_Fax.pdf"), 2);
        const QString merged = out + "Alle_Anhänge_nummeriert.pdf";
        QCOMPARE(poppler_page_count(merged), 4);
        QCOMPARE(text_on_page(merged, 3), QString("Anlage 3"));
    }

    // Converted with progress and kept: the second run converts nothing. Without LibreOffice
    // on the PATH the document is left out with the hint, the PDF numbered.
    void office_documents() {
        QTemporaryDir folder;
        const auto in = [&](const QString& name) { return folder.filePath(name); };
        write_fixture(in("1 Klage.pdf"), one_page(text_page("Klage")));
        QVERIFY(write_office_document(in("2 Vertrag.RTF"), "Mietvertrag"));
        const QString cache = "XDG_CACHE_HOME=" + folder.filePath("cache");
        const auto run_with = [&](const QString& path) {
            return run_tool(
                "env", {cache, "PATH=" + path, LUMAREK_BATCH, folder.path(), "--prefix", "Anlage"});
        };

        const ToolRun without = run_with(folder.filePath("leer"));
        QCOMPARE(without.exit_code, 1); // not every file numbered
        QVERIFY2(without.err.contains("Hinweis: Nicht nummeriert: 2 Vertrag.RTF. Zum Umwandeln "
                                      "wird LibreOffice benötigt (Paket "
                                      "libreoffice-writer-nogui)."),
                 without.err.constData());
        QVERIFY(!QFileInfo::exists(in("PDF_Ausgabe/2 Vertrag.pdf")));
        // Skipping unreadable files leaves it to the run all the same, as the window does.
        const ToolRun skipping =
            run_tool("env", {cache, "PATH=" + folder.filePath("leer"), LUMAREK_BATCH, folder.path(),
                             "--prefix", "Anlage", "--skip-unreadable"});
        QVERIFY2(skipping.err.contains("Hinweis: Nicht nummeriert: 2 Vertrag.RTF."),
                 skipping.err.constData());
        QVERIFY2(!skipping.err.contains("Übersprungen"), skipping.err.constData());

        if (QStandardPaths::findExecutable("soffice").isEmpty())
            QSKIP("LibreOffice (soffice) is not installed");
        const QString path = QString::fromLocal8Bit(qgetenv("PATH"));
        const ToolRun first = run_with(path);
        QCOMPARE(first.exit_code, 0);
        QVERIFY2(first.out.contains("Umgewandelt: 1 von 1 Office-Dokumenten\n"),
                 first.out.constData());
        const QString copy = in("PDF_Ausgabe/2 Vertrag.pdf");
        QVERIFY(text_on_page(copy, 0).contains("Mietvertrag"));
        QVERIFY(text_on_page(copy, 0).contains("Anlage 2"));
        const ToolRun second = run_with(path);
        QCOMPARE(second.exit_code, 0);
        QVERIFY2(!second.out.contains("Umgewandelt"), second.out.constData());
        QVERIFY(text_on_page(copy, 0).contains("Mietvertrag"));
    }

    // Photos made with ImageMagick, kept small by a limit of 1 MB: every attachment lands
    // in exactly one message folder in number order, each folder within the limit but for
    // the photo over it on its own; each message's merged file holds exactly its pages,
    // with the labels and running page numbers of the whole filing.
    void split_into_messages() {
        if (QStandardPaths::findExecutable("convert").isEmpty())
            QSKIP("ImageMagick is needed to make the photos");
        QTemporaryDir folder;
        const QStringList sizes{"800x600", "800x600", "800x600", "1500x1200", "800x600", "800x600"};
        for (int i = 0; i < sizes.size(); ++i)
            QCOMPARE(
                run_tool("convert", {"-size", sizes[i], "xc:gray", "+noise", "Random", "-quality",
                                     "92", folder.filePath(QString("Foto %1.jpg").arg(i + 1))})
                    .exit_code,
                0);
        const Run run =
            batch({folder.path(), "--prefix", "Anlage K", "--merge", "--index", "--page-numbers",
                   "fortl", "--split-messages", "--message-limit", "1"});
        QCOMPARE(run.exit_code, 0);
        const QDir out(folder.filePath("PDF_Ausgabe"));
        QStringList messages = out.entryList({"Nachricht *"}, QDir::Dirs, QDir::Name);
        QVERIFY(messages.size() >= 3);
        QVERIFY(out.entryList({"*.pdf"}, QDir::Files).filter("Foto").isEmpty());
        int next = 1; // the attachment number every message continues from
        for (int m = 1; m <= messages.size(); ++m) {
            const QDir message(out.filePath(QString("Nachricht %1").arg(m)));
            QStringList copies = message.entryList({"Foto *.pdf"}, QDir::Files, QDir::Name);
            qint64 bytes = 0;
            for (const QFileInfo& file : message.entryInfoList(QDir::Files))
                bytes += file.size();
            const bool alone_over = copies == QStringList{"Foto 4.pdf"};
            QVERIFY2(alone_over || bytes <= 1'000'000, qPrintable(message.path()));
            QCOMPARE(message.exists("Anlagenverzeichnis.pdf"), m == 1);
            for (const QString& copy : copies)
                QCOMPARE(copy, QString("Foto %1.pdf").arg(next++));
            const QString merged =
                out.filePath(QString("Alle_Anhänge_nummeriert_Nachricht_%1.pdf").arg(m));
            const int index_pages = m == 1 ? 1 : 0;
            QCOMPARE(poppler_page_count(merged), index_pages + copies.size());
            const int first = next - int(copies.size());
            QCOMPARE(text_on_page(merged, index_pages), QString("%1 Anlage K %1").arg(first));
            QCOMPARE(text_on_page(merged, index_pages + int(copies.size()) - 1),
                     QString("%1 Anlage K %1").arg(next - 1));
            QVERIFY2(run.out.contains(QString("Nachricht %1: Anlage K %2").arg(m).arg(first)),
                     qPrintable(run.out));
        }
        QCOMPARE(next, 7);
        QVERIFY(run.out.contains(QString("Aufgeteilt auf %1 Nachrichten:").arg(messages.size())));
        QVERIFY2(run.err.contains("Foto 4.jpg: Die Kopie steht allein in ihrer Nachricht, und die "
                                  "ist mit 1,"),
                 qPrintable(run.err));
        QVERIFY2(run.err.contains("Abhilfe: die Datei verkleinern, bei Fotos mit --reduce-photos."),
                 qPrintable(run.err));
        const QString index = text_on_page(out.filePath("Nachricht 1/Anlagenverzeichnis.pdf"), 0);
        QVERIFY2(index.contains("Nachricht"), qPrintable(index));

        // A plan of fewer messages leaves no older folder's copy to be filed twice, and no
        // empty folder that looks like a message to send.
        const HomeIn home(folder);
        const Run again = batch(
            {folder.path(), "--prefix", "Anlage K", "--split-messages", "--message-limit", "200"});
        QCOMPARE(again.exit_code, 0);
        QCOMPARE(QDir(out.filePath("Nachricht 1")).entryList({"Foto *.pdf"}).size(), 6);
        QCOMPARE(out.entryList({"Nachricht *"}, QDir::Dirs), QStringList{"Nachricht 1"});
    }

    // A message folder that cannot be made: the error names it, the copies stay in the
    // output folder, and the index written beside them is not called an older file.
    void message_folder_that_cannot_be_made() {
        if (QStandardPaths::findExecutable("convert").isEmpty())
            QSKIP("ImageMagick is needed to make the photos");
        QTemporaryDir folder;
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(
                run_tool("convert", {"-size", "800x600", "xc:gray", "+noise", "Random", "-quality",
                                     "92", folder.filePath(QString("Foto %1.jpg").arg(i))})
                    .exit_code,
                0);
        QDir().mkpath(folder.filePath("PDF_Ausgabe"));
        write_file(folder.filePath("PDF_Ausgabe/Nachricht 2"), "eine Datei, kein Ordner");
        const Run run =
            batch({folder.path(), "--index", "--split-messages", "--message-limit", "1"});
        QCOMPARE(run.exit_code, 1);
        QVERIFY2(run.err.contains("Fehler: Nachricht 2: "), qPrintable(run.err));
        QVERIFY2(!run.err.contains("ältere PDF-Datei"), qPrintable(run.err));
        QVERIFY(QFileInfo::exists(folder.filePath("PDF_Ausgabe/Anlagenverzeichnis.pdf")));
    }

    // --reduce-photos stores a phone's photo at 200 dpi on its page; without it the photo
    // keeps its bytes.
    void reduce_photos_stores_photos_at_filing_resolution() {
        if (QStandardPaths::findExecutable("convert").isEmpty())
            QSKIP("ImageMagick is needed to make the photo");
        QTemporaryDir folder;
        const QString photo = folder.filePath("Foto.jpg");
        QCOMPARE(
            run_tool("convert", {"-size", "3000x4000", "gradient:white-gray60", photo}).exit_code,
            0);
        const auto listed_ppi = [&] {
            const QStringList lines =
                QString::fromUtf8(
                    run_tool("pdfimages", {"-list", folder.filePath("PDF_Ausgabe/Foto.pdf")}).out)
                    .split('\n');
            return lines.value(2).simplified().split(' ').value(12).toInt();
        };
        QCOMPARE(batch({folder.path(), "--reduce-photos"}).exit_code, 0);
        QCOMPARE(listed_ppi(), 200);
        QCOMPARE(batch({folder.path(), "--no-reduce-photos"}).exit_code, 0);
        QCOMPARE(listed_ppi(), 3000 * 72 / 482);
    }

    void numbers_the_folder_like_the_window() {
        write_fixture(path("Anhang 10.pdf"), one_page(text_page("zehn")));
        write_fixture(path("Anhang 2.PDF"), one_page(text_page("zwei")));
        write_file(path("kaputt.pdf"), "kein PDF");
        write_file(path("notiz.txt"), "keine Anlage");

        Run run = batch({dir.path()});
        QCOMPARE(run.exit_code, 1);
        QCOMPARE(run.out.split('\n').mid(0, 3),
                 (QStringList{"[1/3] Bearbeitet: Anhang 2.PDF", "[2/3] Bearbeitet: Anhang 10.pdf",
                              "[3/3] Fehler: kaputt.pdf"}));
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
        // Hints alone: names with blanks, which the lawyers' mailbox refuses.
        const QStringList notes = run.err.trimmed().split('\n');
        QCOMPARE(notes.size(), 2);
        QVERIFY(notes[0].startsWith("Hinweis: Anhang 2.PDF: Das besondere elektronische"));
        // The command line names its own flag, not the window's check box.
        QVERIFY(notes[0].contains("Die Option --erv-names benennt"));
        QVERIFY(notes[1].startsWith("Hinweis: Anhang 10.pdf: "));
        const QString merged = path("PDF_Ausgabe/Alle_Anhänge_nummeriert.pdf");
        QCOMPARE(text_on_page(merged, 1), QString("Anlage K 2 zehn"));
        const QRectF anlage = box_of(words_on_page(merged, 0), "Anlage");
        QVERIFY(near(anlage.left(), 20 * 72 / 25.4));
        QVERIFY(near(anlage.top(), 12.3 * 72 / 25.4)); // the field shows one decimal
    }
};

QTEST_MAIN(CliTest)
#include "cli_test.moc"
