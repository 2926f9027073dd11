/*
 * Runs the folder listings against real files in temporary folders and checks the names that PDF
 * copies of the listed sources get. Each listing test fills a folder of its own, so no test
 * depends on another's files; the naming tests work on plain lists of names and touch no disk.
 */
#include "engine/rules/pdf_listing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using lumarek::list_pdf_names;
using lumarek::list_source_names;
using lumarek::pdf_copy_names;

class PdfListingTest : public QObject {
    Q_OBJECT

  private slots:
    void keeps_regular_pdfs_and_links_to_them() {
        QTemporaryDir dir;
        const QByteArray root = QFile::encodeName(dir.path()) + "/";
        for (const char* name : {"b.pdf", "A.PDF", ".versteckt.Pdf", "notiz.txt"})
            QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
        QDir(dir.path()).mkdir("ordner.pdf");
        QVERIFY(symlink((root + "b.pdf").constData(), (root + "verweis.pdf").constData()) == 0);
        // The target is never created, so this link dangles and must be left out, as must the
        // folder, although both names end in .pdf.
        QVERIFY(symlink((root + "fehlt.pdf").constData(), (root + "kaputt.pdf").constData()) == 0);
        QCOMPARE(list_pdf_names(dir.path()),
                 (QStringList{".versteckt.Pdf", "A.PDF", "b.pdf", "verweis.pdf"}));
    }

    // One name in another encoding must not make the whole folder unreadable.
    void name_that_is_no_utf8_is_listed() {
        QTemporaryDir dir;
        // The byte 0xFC alone is not valid UTF-8, so the path is built as raw bytes and opened
        // with fopen; going through QString would re-encode it.
        const QByteArray latin1 = QFile::encodeName(dir.path()) + "/M\xfcller.pdf";
        FILE* file = fopen(latin1.constData(), "w");
        QVERIFY(file != nullptr);
        fclose(file);
        QFile(dir.filePath("a.pdf")).open(QIODevice::WriteOnly);
        QCOMPARE(list_pdf_names(dir.path()).size(), 2);
    }

    // Images join the PDFs in one natural order; other pictures and files stay out.
    void sources_take_images_case_blind() {
        QTemporaryDir dir;
        for (const char* name : {"Foto 10.JPG", "Foto 9.jpeg", "Scan.Tiff", "a.tif", "Handy.HEIC",
                                 "b.pdf", "Bild.png", "Grafik.gif", "notiz.txt", "x.jpg.txt"})
            QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
        QDir(dir.path()).mkdir("Ordner.jpg");
        // Numbers compare by value, so 9 comes before 10, and case is ignored. Only the last
        // suffix counts, which keeps x.jpg.txt out.
        QCOMPARE(list_source_names(dir.path()),
                 (QStringList{"a.tif", "b.pdf", "Bild.png", "Foto 9.jpeg", "Foto 10.JPG",
                              "Handy.HEIC", "Scan.Tiff"}));
        QCOMPARE(list_pdf_names(dir.path()), QStringList{"b.pdf"});
    }

    void copies_of_images_are_pdfs_named_like_them_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("copies");
        QTest::newRow("photo") << QStringList{"Foto Wasserschaden Küche.jpg", "Brief.pdf"}
                               << QStringList{"Foto Wasserschaden Küche.pdf", "Brief.pdf"};
        QTest::newRow("suffix in capitals") << QStringList{"SCAN.TIFF"} << QStringList{"SCAN.pdf"};
        // Foto.pdf would differ from foto.PDF only in case, so the image keeps its whole name and
        // gains .pdf, even though the PDF comes later in the list.
        QTest::newRow("a PDF has the name")
            << QStringList{"Foto.jpg", "foto.PDF"} << QStringList{"Foto.jpg.pdf", "foto.PDF"};
        // The first image takes the short name; the second falls back to its full name.
        QTest::newRow("two images of one name")
            << QStringList{"Foto.heic", "Foto.jpg"} << QStringList{"Foto.pdf", "Foto.jpg.pdf"};
    }
    void copies_of_images_are_pdfs_named_like_them() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, copies);
        QCOMPARE(pdf_copy_names(names), copies);
    }

    void unreadable_folder_throws() {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, list_pdf_names("/nicht/vorhanden"));
    }
};

QTEST_GUILESS_MAIN(PdfListingTest)
#include "pdf_listing_test.moc"
