/*
 * Runs one batch over pictures instead of PDFs and reads the numbered copies back with outside
 * tools. initTestCase makes the pictures in a temporary folder, numbers them in a single run and
 * keeps the BatchResult; the tests after it look at that result and at the copies without running
 * the batch again. They cover page size, label and image encoding, the refusal of a damaged
 * picture, unchanged JPEG bytes, lossless PNG pixels and the turning of photos by their
 * orientation tag.
 */
#include "engine/run/batch_run.h"
#include "tests/engine/readback.h"
#include "tests/engine/stored_numbering.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace lumarek;
using namespace lumarek::testing;

namespace {

// A4 in PDF points of 1/72 inch: 210 mm / 25.4 × 72 = 595.28 and 297 mm give 841.89.
constexpr double a4_short = 595.28;
constexpr double a4_long = 841.89;

// Labels run from "Anlage 1" and sit at the top right, away from the red mark at the top left that
// the photo tests look for. Merging is on because one test counts the pages of the merged file.
Settings run_settings() {
    return {{"start_no", 1},     {"prefix", "Anlage"},     {"position", "Oben rechts"},
            {"font_size", 10.0}, {"margin_x", 24.09},      {"margin_y", 24.09},
            {"merge", true},     {"page_numbering", false}};
}

// Runs a tool and tells whether it exited with 0. The warning carries the tool's own error text,
// which a bare QVERIFY on the result would not show.
bool make(const QString& program, const QStringList& args) {
    const ToolRun run = run_tool(program, args);
    if (run.exit_code != 0)
        qWarning() << program << args << run.err;
    return run.exit_code == 0;
}

// The encodings of the file's images ("jpeg", "ccitt", "image", …) as pdfimages lists them;
// their soft masks left out.
QStringList image_encodings(const QString& pdf) {
    // pdfimages prints two heading lines before the table, hence mid(2). simplified() folds the
    // padding between columns so that split gives one field per column: the third is the type, the
    // ninth the encoding. The size check passes over the empty line after the last newline.
    const QStringList lines =
        QString::fromUtf8(run_tool("pdfimages", {"-list", pdf}).out).split('\n');
    QStringList encodings;
    for (const QString& line : lines.mid(2))
        if (const QStringList fields = line.simplified().split(' ');
            fields.size() > 9 && fields[2] == "image")
            encodings << fields[8];
    return encodings;
}

// With -singlefile the tool writes the first page to prefix.png with no page number in the name.
// At 20 dpi an A4 page is about 165 by 234 pixels, enough to find a coloured mark. A failed run
// gives a null image.
QImage rendered(const QString& pdf, const QString& prefix) {
    if (!make("pdftoppm", {"-r", "20", "-png", "-singlefile", pdf, prefix}))
        return {};
    return QImage(prefix + ".png");
}

} // namespace

class ImageSourcesTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString src() const { return dir.path(); }
    QString file(const QString& name) const { return dir.filePath(name); }
    // The run writes its copies to PDF_Ausgabe inside the source folder, under the source's name
    // with the ending .pdf.
    QString copy(const QString& name) const { return dir.filePath("PDF_Ausgabe/" + name); }
    // Filled once by initTestCase and only read afterwards.
    BatchResult result;

  private slots:
    void initTestCase() {
        // The two make calls merely ask for a version, to see that the programs start. A skip in
        // initTestCase skips the tests that follow too.
        if (!readers_available() || !make("convert", {"-version"}) || !make("exiftool", {"-ver"}))
            QSKIP("poppler-utils, qpdf, ImageMagick and exiftool are needed");
        // A picture upright as displayed: portrait, red mark at its top left.
        const QString shown = file("shown.ppm");
        QVERIFY(make("convert", {"-size", "800x1200", "xc:gray80", "-fill", "red", "-draw",
                                 "rectangle 0,0 200,200", "-fill", "blue", "-draw",
                                 "rectangle 600,1000 800,1200", shown}));
        // Each stored so that its orientation tag turns it upright again.
        const QList<QPair<QString, QStringList>> stored = {
            {"1", {}},
            {"3", {"-rotate", "180"}},
            {"6", {"-rotate", "-90"}},
            {"8", {"-rotate", "90"}},
            {"2", {"-flop"}},
        };
        // Tag 6 asks a viewer to turn the picture a quarter clockwise, so it is stored turned a
        // quarter the other way, as 1200 by 800 pixels. Tag 2 means mirrored, so that one is
        // flopped.
        for (const auto& [tag, turn] : stored) {
            const QString name = file("Foto Orientierung " + tag + ".jpg");
            QVERIFY(
                make("convert", QStringList{shown} + turn + QStringList{"-quality", "90", name}));
            // With -n the tag is written as the bare number, not looked up as a description.
            // -overwrite_original keeps exiftool from leaving a backup beside the photo.
            QVERIFY(
                make("exiftool", {"-q", "-overwrite_original", "-Orientation=" + tag, "-n", name}));
        }
        QFile::remove(shown);
        // A fax scan of three A4 pages at 300 dpi, black and white.
        QStringList scan_pages;
        // 2480 by 3508 pixels at 300 dpi are 595.2 by 841.9 points, A4 to within a tenth of a
        // point.
        for (int i = 1; i <= 3; ++i) {
            scan_pages << file(QString("seite%1.pbm").arg(i));
            QVERIFY(make("convert", {"-size", "2480x3508", "xc:white", "-fill", "black", "-draw",
                                     "rectangle 300,400 2100,700", scan_pages.back()}));
        }
        // The density turns pixels into a paper size. Group4 is a fax compression that pdfimages
        // reports as "ccitt", which the test expects to find kept in the copy.
        QVERIFY(make("convert",
                     scan_pages + QStringList{"-units", "PixelsPerInch", "-density", "300",
                                              "-compress", "Group4", file("Scan Brief.tif")}));
        for (const QString& page : scan_pages)
            QFile::remove(page);
        QVERIFY(
            make("convert", {"-size", "640x400", "gradient:white-navy", "-depth", "8", "-fill",
                             "red", "-draw", "circle 320,200 320,260", file("Bildschirm.png")}));
        QVERIFY(make("convert", {"-size", "600x400", "plasma:", file("Handy.heic")}));
        // Begins with the bytes of a JPEG file but holds only text after them, so the failure
        // comes from reading the picture, not from an unknown file type.
        write_file(file("kaputt.jpg"), QByteArray("\xFF\xD8\xFF\xE0 kein Bild"));

        // The order sets the numbers the rows below expect: Bildschirm.png is 1, the photos are 2
        // to 6, Handy.heic 7, kaputt.jpg 8 and the scan 9.
        const QStringList files = {"Bildschirm.png",
                                   "Foto Orientierung 1.jpg",
                                   "Foto Orientierung 2.jpg",
                                   "Foto Orientierung 3.jpg",
                                   "Foto Orientierung 6.jpg",
                                   "Foto Orientierung 8.jpg",
                                   "Handy.heic",
                                   "kaputt.jpg",
                                   "Scan Brief.tif"};
        result = run_batch({src(), files, numbering_of(run_settings())});
    }

    // Every picture a page of the size users file, the label on every page, the damaged
    // one refused with its own sentence while the rest is numbered.
    void pages_of_images_data() {
        QTest::addColumn<QString>("copy");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QList<QSizeF>>("sizes");
        QTest::addColumn<QString>("encoding");
        const QSizeF landscape(a4_long, a4_short), portrait(a4_short, a4_long);
        // 640 by 400 pixels is wider than tall, so the page lies across. pdfimages says "image"
        // for pixels kept without a picture format of their own such as JPEG.
        QTest::newRow("png across") << "Bildschirm.pdf"
                                    << "Anlage 1" << QList<QSizeF>{landscape} << "image";
        QTest::newRow("jpeg upright") << "Foto Orientierung 1.pdf"
                                      << "Anlage 2" << QList<QSizeF>{portrait} << "jpeg";
        // Stored as 1200 by 800 pixels, yet the page must be portrait: its shape follows the
        // picture as displayed, not as stored.
        QTest::newRow("jpeg turned") << "Foto Orientierung 6.pdf"
                                     << "Anlage 5" << QList<QSizeF>{portrait} << "jpeg";
        QTest::newRow("heic") << "Handy.pdf"
                              << "Anlage 7" << QList<QSizeF>{landscape} << "jpeg";
        // One TIFF with three pictures gives three pages. It is "Anlage 9" although kaputt.jpg
        // before it failed, since a refused file keeps its number.
        QTest::newRow("fax tiff, A4 at 300 dpi")
            << "Scan Brief.pdf"
            << "Anlage 9" << QList<QSizeF>{portrait, portrait, portrait} << "ccitt";
    }
    void pages_of_images() {
        // This local hides the member function of the same name, hence this->copy below.
        QFETCH(QString, copy);
        QFETCH(QString, label);
        QFETCH(QList<QSizeF>, sizes);
        QFETCH(QString, encoding);
        const QList<QSizeF> read = poppler_page_sizes(this->copy(copy));
        QCOMPARE(read.size(), sizes.size());
        for (int i = 0; i < read.size(); ++i) {
            // Half a point of tolerance lets the scan's 595.2 pass for 595.28 while a page of
            // another format still fails. The count was compared before the loop, so sizes[i]
            // exists.
            QVERIFY2(qAbs(read[i].width() - sizes[i].width()) < 0.5 &&
                         qAbs(read[i].height() - sizes[i].height()) < 0.5,
                     qPrintable(QString("page %1: %2 x %3")
                                    .arg(i + 1)
                                    .arg(read[i].width())
                                    .arg(read[i].height())));
            QVERIFY2(text_on_page(this->copy(copy), i).contains(label),
                     qPrintable(text_on_page(this->copy(copy), i)));
        }
        for (const QString& found : image_encodings(this->copy(copy)))
            QCOMPARE(found, encoding);
    }

    // The merged file's 10 pages are one for the PNG, five for the photos, one for the HEIC and
    // three for the scan.
    void damaged_image_is_refused_and_the_run_goes_on() {
        const auto failed =
            std::find_if(result.files.begin(), result.files.end(),
                         [](const FileOutcome& f) { return f.name == "kaputt.jpg"; });
        QVERIFY(failed != result.files.end());
        QCOMPARE(failed->status, FileOutcome::Failed);
        QCOMPARE(failed->kind, ErrorKind::DamagedImage);
        QCOMPARE(error_lines(result),
                 QStringList{"kaputt.jpg: Das Bild ist beschädigt und kann nicht gelesen werden."});
        // The damaged file keeps its number; the merged file has the other eight, the
        // scan with its three pages.
        QCOMPARE(poppler_page_count(copy("Alle_Anhänge_nummeriert.pdf")), 10);
    }

    // The photo's own bytes are in the copy: no second JPEG compression.
    void jpeg_is_embedded_unchanged() {
        const QString prefix = file("extracted");
        // -all writes an embedded JPEG out as it is stored; other modes would decode it, and the
        // bytes could not be compared.
        QVERIFY(make("pdfimages", {"-all", copy("Foto Orientierung 6.pdf"), prefix}));
        // Photo 6 is the telling case: its bytes stay turned while its page stands upright, so the
        // turn has to lie in how the page places the picture.
        QCOMPARE(read_file(prefix + "-000.jpg"), read_file(file("Foto Orientierung 6.jpg")));
    }

    // Pixels of a PNG come back as they were.
    void png_is_lossless() {
        const QString prefix = file("png");
        QVERIFY(make("pdfimages", {"-png", copy("Bildschirm.pdf"), prefix}));
        // The AE metric counts the pixels that differ and compare prints it to its error output,
        // so that is read instead of the exit code. "null:" drops the difference picture.
        const ToolRun compared = run_tool(
            "compare", {"-metric", "AE", file("Bildschirm.png"), prefix + "-000.png", "null:"});
        QCOMPARE(QString::fromUtf8(compared.err).trimmed(), QString("0"));
    }

    // Whatever the orientation tag, the picture reads as it is displayed: the red mark at
    // the top left of the page, the page upright.
    void photos_stand_as_displayed_data() {
        QTest::addColumn<QString>("tag");
        for (const char* tag : {"1", "2", "3", "6", "8"})
            QTest::newRow(tag) << QString(tag);
    }
    void photos_stand_as_displayed() {
        QFETCH(QString, tag);
        const QImage page = rendered(copy("Foto Orientierung " + tag + ".pdf"), file("r" + tag));
        QVERIFY(!page.isNull());
        QVERIFY(page.height() > page.width());
        // The mark covers a quarter of the picture's width in one corner, so on an upright page it
        // lies in the upper left quarter. A photo with tag 2 left mirrored would show it at the
        // right and fail on x.
        const QPointF mark = red_mark(page);
        QVERIFY2(mark.x() > 0 && mark.x() < 0.5 && mark.y() > 0 && mark.y() < 0.5,
                 qPrintable(QString("%1, %2").arg(mark.x()).arg(mark.y())));
    }
};

QTEST_GUILESS_MAIN(ImageSourcesTest)
#include "image_sources_test.moc"
