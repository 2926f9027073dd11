#include "engine/rules/pdf_listing.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using lumarek::list_pdf_names;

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
        QVERIFY(symlink((root + "fehlt.pdf").constData(), (root + "kaputt.pdf").constData()) == 0);
        QCOMPARE(list_pdf_names(dir.path()),
                 (QStringList{".versteckt.Pdf", "A.PDF", "b.pdf", "verweis.pdf"}));
    }

    // One name in another encoding must not make the whole folder unreadable.
    void name_that_is_no_utf8_is_listed() {
        QTemporaryDir dir;
        const QByteArray latin1 = QFile::encodeName(dir.path()) + "/M\xfcller.pdf";
        FILE* file = fopen(latin1.constData(), "w");
        QVERIFY(file != nullptr);
        fclose(file);
        QFile(dir.filePath("a.pdf")).open(QIODevice::WriteOnly);
        QCOMPARE(list_pdf_names(dir.path()).size(), 2);
    }

    void unreadable_folder_throws() {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, list_pdf_names("/nicht/vorhanden"));
    }
};

QTEST_GUILESS_MAIN(PdfListingTest)
#include "pdf_listing_test.moc"
