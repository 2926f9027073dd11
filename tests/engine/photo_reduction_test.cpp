#include "engine/run/batch_run.h"
#include "engine/run/filing_size.h"
#include "tests/engine/readback.h"
#include "tests/engine/stored_numbering.h"
#include "tests/support/test_files.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <map>

using namespace lumarek;
using namespace lumarek::testing;

namespace {

bool make(const QString& program, const QStringList& args) {
    const ToolRun run = run_tool(program, args);
    if (run.exit_code != 0)
        qWarning() << program << args << run.err;
    return run.exit_code == 0;
}

// One picture of a file as pdfimages lists it.
struct Listed {
    QString encoding;
    int width = 0;
    int ppi = 0;
};

QList<Listed> pictures(const QString& pdf) {
    const QStringList lines =
        QString::fromUtf8(run_tool("pdfimages", {"-list", pdf}).out).split('\n');
    QList<Listed> found;
    for (const QString& line : lines.mid(2))
        if (const QStringList f = line.simplified().split(' '); f.size() > 13 && f[2] == "image")
            found << Listed{f[8], f[3].toInt(), f[12].toInt()};
    return found;
}

} // namespace

// A folder of pictures numbered with "Fotos für die Einreichung verkleinern": the large
// ones come out as JPEG of at most 200 dpi on their page, the rest and every PDF as they
// were.
class PhotoReductionTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString file(const QString& name) const { return dir.filePath(name); }
    QString copy(const QString& name) const { return dir.filePath("PDF_Ausgabe/" + name); }
    BatchResult result;
    QStringList files;

  private slots:
    void initTestCase() {
        if (!readers_available() || !make("convert", {"-version"}) || !make("exiftool", {"-ver"}) ||
            !make("img2pdf", {"--version"}))
            QSKIP("poppler-utils, qpdf, ImageMagick, exiftool and img2pdf are needed");
        // A phone's 12 MP photo, stored turned as cameras do: smooth, so that the fixture
        // stays small; a red mark at the top left of the picture as displayed.
        QVERIFY(make("convert", {"-size", "3000x4000", "gradient:white-gray60", "-fill", "red",
                                 "-draw", "rectangle 0,0 600,600", "-rotate", "-90", "-quality",
                                 "95", file("Foto gross.jpg")}));
        QVERIFY(make("exiftool", {"-q", "-overwrite_original", "-Orientation=6", "-n",
                                  file("Foto gross.jpg")}));
        QVERIFY(make("convert", {"-size", "800x1200", "gradient:white-gray60", "-quality", "90",
                                 file("Foto klein.jpg")}));
        QVERIFY(make("convert", {"-size", "3000x2000", "gradient:white-navy", "-depth", "8",
                                 file("Bildschirm gross.png")}));
        QVERIFY(make("convert", {"-size", "2480x3508", "xc:white", "-fill", "black", "-draw",
                                 "rectangle 300,400 2100,700", "-units", "PixelsPerInch",
                                 "-density", "300", "-compress", "Group4", file("Scan.tif")}));
        QVERIFY(make("img2pdf", {"-o", file("Fotos als PDF.pdf"), file("Foto gross.jpg")}));

        files = {"Bildschirm gross.png", "Foto gross.jpg", "Foto klein.jpg", "Fotos als PDF.pdf",
                 "Scan.tif"};
        Settings settings{{"reduce_photos", true}};
        result = run_batch({dir.path(), files, numbering_of(settings)});
        QCOMPARE(error_lines(result), QStringList{});
    }

    void pictures_as_filed_data() {
        QTest::addColumn<QString>("copy");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<int>("most_ppi"); // 0: as the source had it
        QTest::addColumn<QString>("label");
        QTest::newRow("large photo") << "Foto gross.pdf"
                                     << "jpeg" << 200 << "2";
        QTest::newRow("large screenshot") << "Bildschirm gross.pdf"
                                          << "jpeg" << 200 << "1";
        QTest::newRow("small photo") << "Foto klein.pdf"
                                     << "jpeg" << 0 << "3";
        QTest::newRow("fax scan") << "Scan.pdf"
                                  << "ccitt" << 0 << "5";
    }
    void pictures_as_filed() {
        QFETCH(QString, copy);
        QFETCH(QString, encoding);
        QFETCH(int, most_ppi);
        QFETCH(QString, label);
        const QList<Listed> found = pictures(this->copy(copy));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].encoding, encoding);
        if (most_ppi > 0)
            QVERIFY2(found[0].ppi <= most_ppi && found[0].ppi >= most_ppi - 2,
                     qPrintable(QString::number(found[0].ppi)));
        QCOMPARE(text_on_page(this->copy(copy), 0), label);
    }

    // The reduced photo is a fraction of the photo and still stands as it is displayed.
    void large_photo_is_smaller_and_upright() {
        const QString pdf = copy("Foto gross.pdf");
        QVERIFY(QFileInfo(pdf).size() * 2 < QFileInfo(file("Foto gross.jpg")).size());
        QVERIFY(make("pdftoppm", {"-r", "20", "-png", "-singlefile", pdf, file("gross")}));
        const QImage page(file("gross.png"));
        QVERIFY(page.height() > page.width());
        const QPointF mark = red_mark(page);
        QVERIFY2(mark.x() > 0 && mark.x() < 0.5 && mark.y() > 0 && mark.y() < 0.5,
                 qPrintable(QString("%1, %2").arg(mark.x()).arg(mark.y())));
    }

    // The size the window expects before the run, from the files' facts, is the size of
    // the copies the run wrote, reduced or not: each within a tenth, and together too.
    void expected_sizes_match_the_copies() {
        std::map<QString, FileFacts> facts;
        for (const QString& name : files)
            facts[name] = file_facts(file(name).toStdString());
        const FactsOf facts_of = [&](const QString& name) { return &facts.at(name); };
        Switches reduced;
        reduced.reduce_photos = true;
        const std::vector<std::uint64_t> expected =
            expected_attachment_bytes(dir.path(), files, facts_of, reduced);
        QCOMPARE(expected.size(), std::size_t(files.size()));
        for (int i = 0; i < files.size(); ++i) {
            const QString name = QFileInfo(files[i]).completeBaseName() + ".pdf";
            const double written = double(QFileInfo(copy(name)).size());
            QVERIFY2(qAbs(double(expected[std::size_t(i)]) - written) <= written / 10,
                     qPrintable(QString("%1: %2 expected, %3 written")
                                    .arg(name)
                                    .arg(expected[std::size_t(i)])
                                    .arg(written)));
        }
        // Unreduced the large photo's copy is about the photo and its label.
        const std::vector<std::uint64_t> as_taken =
            expected_attachment_bytes(dir.path(), files, facts_of, Switches{});
        const double photo =
            double(QFileInfo(file("Foto gross.jpg")).size() + label_bytes_per_copy);
        QVERIFY(qAbs(double(as_taken[1]) - photo) <= photo / 10);
        QVERIFY(as_taken[1] > expected[1] * 2);
    }

    // A picture no finer than 200 dpi keeps its bytes, and a PDF is never recompressed:
    // the photo inside it comes back byte for byte.
    void small_photo_and_pdfs_keep_their_bytes_data() {
        QTest::addColumn<QString>("copy");
        QTest::addColumn<QString>("source");
        QTest::newRow("small photo") << "Foto klein.pdf"
                                     << "Foto klein.jpg";
        QTest::newRow("photo in a PDF") << "Fotos als PDF.pdf"
                                        << "Foto gross.jpg";
    }
    void small_photo_and_pdfs_keep_their_bytes() {
        QFETCH(QString, copy);
        QFETCH(QString, source);
        const QString prefix = file("extracted " + source);
        QVERIFY(make("pdfimages", {"-all", this->copy(copy), prefix}));
        QCOMPARE(read_file(prefix + "-000.jpg"), read_file(file(source)));
    }
};

QTEST_GUILESS_MAIN(PhotoReductionTest)
#include "photo_reduction_test.moc"
