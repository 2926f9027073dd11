/*
 * Follows office documents from the folder listing through conversion to the numbered copy, in
 * three settings: with the real LibreOffice, with a shell script in its place, and with no
 * converter to be found. The cases share one temporary folder and one conversion cache, set up
 * before the first case, but keep their documents in separate subfolders. Two cases change PATH
 * for the whole process and have to put it back, because later steps look up their programs there.
 */
#include "engine/office/office_conversion.h"
#include "engine/pdf/open_source.h"
#include "engine/rules/pdf_listing.h"
#include "engine/run/batch_run.h"
#include "engine/run/hint_sentences.h"
#include "tests/engine/readback.h"
#include "tests/engine/stored_numbering.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace lumarek;
using namespace lumarek::testing;

namespace {

// Starting at 1 with this prefix gives "Anlage 1", "Anlage 2" and so on, the labels the cases
// search for in the copies. Merging is off, so a run is judged by its single copies.
Settings run_settings() {
    return {{"start_no", 1},     {"prefix", "Anlage"}, {"position", "Oben rechts"},
            {"font_size", 10.0}, {"merge", false},     {"page_numbering", false}};
}

// QFileInfo also reports flags for the current user, which would upset a comparison for equality.
// The mask drops them and keeps owner flags and the read flags of group and others.
QFile::Permissions permissions_of(const QString& path) {
    return QFileInfo(path).permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadGroup | QFile::ReadOther);
}

} // namespace

class OfficeDocumentsTest : public QObject {
    Q_OBJECT

    QTemporaryDir work;
    QString src() const { return work.filePath("akte"); }

  private slots:
    void initTestCase() {
        QVERIFY(work.isValid());
        QDir().mkpath(src());
        // Has to come before the first conversion. The cache then starts empty, leaves the user's
        // own cache alone and disappears with the temporary folder.
        set_office_cache_folder(work.filePath("cache"));
    }

    // Listed with the PDFs in one natural order, whatever the suffix's letter case.
    void documents_are_listed() {
        const QString dir = work.filePath("liste");
        QDir().mkpath(dir);
        // The files hold just an "x", so the listing must go by name alone. "notiz.txt" is there
        // to be left out, and 10 must sort after 4.
        for (const char* name : {"Anlage 10.pdf", "Anlage 2.DOCX", "Anlage 3.odt", "Anlage 1.rtf",
                                 "Anlage 4.Doc", "notiz.txt"})
            write_file(QDir(dir).filePath(name), "x");
        QCOMPARE(list_source_names(dir),
                 QStringList({"Anlage 1.rtf", "Anlage 2.DOCX", "Anlage 3.odt", "Anlage 4.Doc",
                              "Anlage 10.pdf"}));
        // "Brief.pdf" is already the name of a real PDF, so the Word file keeps its suffix and
        // becomes "Brief.docx.pdf". Nothing competes with "Vertrag.pdf", so there the suffix is
        // replaced.
        QCOMPARE(pdf_copy_names({"Brief.docx", "Brief.pdf", "Vertrag.odt"}),
                 QStringList({"Brief.docx.pdf", "Brief.pdf", "Vertrag.pdf"}));
    }

    // All documents converted in one start; their copies read back with the document's text
    // and the label; a second run converts nothing and gives the same copies.
    void documents_are_numbered_and_kept() {
        if (!office_converter_available())
            QSKIP("LibreOffice (soffice) is not installed");
        QVERIFY(write_office_document(src() + "/Antrag.docx", "Antrag auf Erlass"));
        QVERIFY(write_office_document(src() + "/Brief.rtf", "Brief an den Mandanten"));
        QVERIFY(write_office_document(src() + "/Vertrag.odt", "Mietvertrag Wohnung"));
        // Same name as the RTF's: both would become "Brief.pdf" in one conversion.
        QVERIFY(write_office_document(src() + "/Brief.docx", "Brief als Word"));
        // The three lists run in parallel: entry i gives the source, its text and the name of its
        // copy, and the label number is i + 1.
        const QStringList files{"Antrag.docx", "Brief.docx", "Brief.rtf", "Vertrag.odt"};
        const QStringList texts{"Antrag auf Erlass", "Brief als Word", "Brief an den Mandanten",
                                "Mietvertrag Wohnung"};
        // The first of the two takes the name both would get.
        const QStringList copies{"Antrag.pdf", "Brief.pdf", "Brief.rtf.pdf", "Vertrag.pdf"};

        // The first pass converts and fills the cache, the second must manage with what is kept
        // there.
        for (int pass = 0; pass < 2; ++pass) {
            QList<int> progress;
            BatchCallbacks callbacks;
            callbacks.conversion_progress = [&](int done, int total) {
                // A failing QCOMPARE in here leaves the lambda but not the test function; the
                // failure is still recorded.
                QCOMPARE(total, 4);
                progress << done;
            };
            const BatchResult result =
                run_batch({src(), files, numbering_of(run_settings())}, callbacks);
            QVERIFY2(all_written(result), qPrintable(error_lines(result).join('\n')));
            QCOMPARE(progress.isEmpty(), pass == 1); // the second run finds them kept
            // last() needs a list that is not empty, which the comparison above has just made sure
            // of for the first pass.
            if (pass == 0)
                QCOMPARE(progress.last(), 4);
            for (int i = 0; i < files.size(); ++i) {
                const QString copy = QDir(result.out).filePath(copies[i]);
                const QString text = text_on_page(copy, 0);
                QVERIFY2(text.contains(texts[i]), qPrintable(copies[i] + ": " + text));
                QVERIFY2(text.contains(QStringLiteral("Anlage %1").arg(i + 1)), qPrintable(text));
            }
        }
        const QString cache = office_cache_folder();
        // The kept PDFs carry the text of the documents, so the folder must read as 0700 and the
        // files in it as 0600.
        QCOMPARE(permissions_of(cache), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QFileInfoList kept = QDir(cache).entryInfoList({"*.pdf"}, QDir::Files);
        // One PDF per document after two runs, with both files named "Brief" kept apart. The count
        // relies on no earlier case having converted anything into the shared cache.
        QCOMPARE(kept.size(), 4);
        for (const QFileInfo& file : kept)
            QCOMPARE(permissions_of(file.filePath()), QFile::ReadOwner | QFile::WriteOwner);
    }

    // A document that runs out of time fails; the one LibreOffice never began is not marked
    // failed with it but converted by the next conversion. A stand-in for soffice, on the
    // PATH, hangs on a document saying "HANG" and makes the others from a fixture PDF.
    void a_document_out_of_time_fails_alone() {
        const QString dir = work.filePath("zeit");
        const QString tools = work.filePath("ersatz");
        QDir().mkpath(dir);
        QDir().mkpath(tools);
        write_fixture(QDir(tools).filePath("gemacht.pdf"), one_page(text_page("Umgewandelt")));
        const QString stand_in = QDir(tools).filePath("soffice");
        // The script walks through its arguments, so --outdir has to come before the documents.
        // For an .rtf it first prints the convert line and then hangs or copies, so a document
        // that hangs has been announced, while those after it have not.
        write_file(stand_in, "#!/bin/sh\n"
                             "while [ $# -gt 0 ]; do\n"
                             "  case \"$1\" in\n"
                             "    --outdir) out=\"$2\"; shift ;;\n"
                             "    *.rtf) echo \"convert $1 -> x using filter : pdf\"\n"
                             "      grep -q HANG \"$1\" && sleep 30\n"
                             "      name=$(basename \"$1\" .rtf)\n"
                             "      cp \"" +
                                 QDir(tools).filePath("gemacht.pdf").toUtf8() +
                                 "\" \"$out/$name.pdf\" ;;\n"
                                 "  esac\n"
                                 "  shift\n"
                                 "done\n");
        // Without the right to execute, a search along PATH would pass over the script.
        QFile::setPermissions(stand_in, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(write_office_document(QDir(dir).filePath("A.rtf"), "HANG"));
        QVERIFY(write_office_document(QDir(dir).filePath("B.rtf"), "Brief"));
        const std::string a = QDir(dir).filePath("A.rtf").toStdString();
        const std::string b = QDir(dir).filePath("B.rtf").toStdString();

        const QByteArray path = qgetenv("PATH");
        // Placed in front, the script is found before an installed soffice. The old PATH stays
        // behind it because the script itself needs grep, sleep, basename and cp.
        qputenv("PATH", tools.toUtf8() + ":" + path);
        set_office_time_limit(std::chrono::milliseconds(500));
        // A failed check returns from the test early; the guard still restores the PATH and the
        // time limit for the cases that follow.
        const auto restore = qScopeGuard([&] {
            qputenv("PATH", path);
            set_office_time_limit(std::chrono::minutes(1));
        });
        QList<int> progress;
        // A.rtf sleeps for 30 seconds against a limit of 500 milliseconds, and B.rtf comes after
        // it, so the call ends with 0 documents converted although nothing is wrong with B.rtf.
        QCOMPARE(convert_office_documents({a, b}, [&](int done, int) { progress << done; }), 0);
        QVERIFY2(progress.isEmpty(), "nothing was converted, so nothing is told as done");
        QElapsedTimer clock;
        clock.start();
        QVERIFY_THROWS_EXCEPTION(PdfError, converted_pdf(a));
        // The bound lies below the time limit of 500 milliseconds, so a second wait for A.rtf
        // would show up here.
        QVERIFY(clock.elapsed() < 400); // known to fail: not waited for again
        // Asking for B.rtf converts it now. The word comes from the fixture PDF, not from the
        // document, which proves that the script made the file.
        QVERIFY(text_on_page(QString::fromStdString(converted_pdf(b)), 0).contains("Umgewandelt"));
    }

    // Without LibreOffice a document is listed, opens as NeedsConverter with its sentence,
    // and the run leaves it out with a hint while the PDFs after it move up.
    void without_libreoffice_documents_are_left_out() {
        const QString dir = work.filePath("ohne");
        QDir().mkpath(dir);
        QVERIFY(write_office_document(QDir(dir).filePath("A Brief.rtf"), "Brief"));
        write_fixture(QDir(dir).filePath("B Rechnung.pdf"), one_page(text_page("Rechnung")));
        const QByteArray path = qgetenv("PATH");
        // This folder is never created, so a search along PATH finds neither soffice nor the tools
        // that read PDFs.
        qputenv("PATH", work.filePath("leer").toLocal8Bit());
        // Covers the early returns of failed checks up to the point where PATH is restored by
        // hand. It is not const because dismiss() changes it.
        auto restore = qScopeGuard([&] { qputenv("PATH", path); });

        const QStringList files = list_source_names(dir);
        QCOMPARE(files, QStringList({"A Brief.rtf", "B Rechnung.pdf"}));
        try {
            open_source({QDir(dir).filePath("A Brief.rtf").toStdString()}, SourceUse::Check);
            QFAIL("opened without LibreOffice");
        } catch (const PdfError& error) {
            QCOMPARE(error.kind(), ErrorKind::NeedsConverter);
            QCOMPARE(QString::fromStdString(error.user_message()),
                     "Zum Umwandeln wird LibreOffice benötigt (Paket libreoffice-writer-nogui).");
        }
        const BatchResult result = run_batch({dir, files, numbering_of(run_settings())});
        qputenv("PATH", path); // poppler reads the copies back
        restore.dismiss();
        QCOMPARE(result.files.size(), 2u);
        // The document keeps its entry in the result, but with no place (-1). The PDF after it is
        // therefore labelled "Anlage 1", not "Anlage 2".
        QCOMPARE(result.files[0].status, FileOutcome::NotReached);
        QCOMPARE(result.files[0].place, -1);
        QCOMPARE(result.files[1].status, FileOutcome::Written);
        QVERIFY(text_on_page(QDir(result.out).filePath("B Rechnung.pdf"), 0).contains("Anlage 1"));
        QVERIFY(!QFileInfo::exists(QDir(result.out).filePath("A Brief.pdf")));
        // Looked up by kind, so the check does not depend on how many hints the run gives or in
        // what order.
        const auto left_out =
            std::find_if(result.hints.begin(), result.hints.end(),
                         [](const Hint& hint) { return hint.kind == HintKind::OfficeLeftOut; });
        QVERIFY(left_out != result.hints.end());
        QCOMPARE(hint_sentence(*left_out, Audience::CommandLine),
                 "Nicht nummeriert: A Brief.rtf. Zum Umwandeln wird LibreOffice benötigt (Paket "
                 "libreoffice-writer-nogui).");
    }
};

QTEST_GUILESS_MAIN(OfficeDocumentsTest)
#include "office_documents_test.moc"
