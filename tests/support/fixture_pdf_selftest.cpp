// Checks the fixture writer against independent readers (qpdf, poppler, MuPDF's command-line
// tool), so that a failing engine test points at the engine and not at its fixture.

#include "tests/support/fixture_pdf.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using namespace lumarek::fixture;

// Each test builds a Document in memory, writes it to a temporary directory, runs a command-line
// tool on that path and compares what the tool prints. Checks on structure go through qpdf's JSON
// dump, where the helpers follow references from object to object. The data-driven test runs once
// per table row, which is why Document has to be a Qt metatype. initTestCase() has to run first,
// since it skips the suite when a required tool is absent and records whether the optional mutool
// is there. The last test runs no tool and expects exceptions from the writer itself.
Q_DECLARE_METATYPE(lumarek::fixture::Document)

namespace {

// The defaults stand for a process that gave no usable result: -1 never equals the 0 that tests
// compare with, and both texts stay empty.
struct Result {
    int exit_code = -1;
    QString out;
    QString err;
};

// Blocks until the program ends. Arguments go to it as a list without a shell, so blanks or
// parentheses in them need no quoting.
Result run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    // waitForFinished() is also false when the program could not be started, and it gives up after
    // 120000 ms, two minutes. The exit status has meaning only once the process has ended, so it
    // is asked second; it filters out crashes.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        return {};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// pdfinfo aligns its columns with runs of blanks; compare lines with single blanks.
QStringList simplified_lines(const QString& text) {
    QStringList lines;
    for (const QString& line : text.split('\n')) {
        // simplified() also trims both ends, so "Pages:           1" becomes "Pages: 1".
        lines << line.simplified();
    }
    return lines;
}

// Shows the word exactly once, which lets readers_accept_file() expect as many hits as there are
// pages.
Page hallo_page() {
    Page page;
    page.content = "BT /F1 24 Tf 150 400 Td (Hallo) Tj ET\n";
    return page;
}

// The file's objects as qpdf reads them, keyed "obj:N 0 R".
QJsonObject qpdf_objects(const QString& path) {
    const Result r = run("qpdf", {"--json", "--json-key=qpdf", path});
    // In this JSON format "qpdf" is an array of two: element 0 holds data about the file, element
    // 1 the map of objects.
    return QJsonDocument::fromJson(r.out.toUtf8())["qpdf"].toArray()[1].toObject();
}

// Follows one indirect reference: "5 0 R" is looked up as "obj:5 0 R" and its "value" dictionary
// returned. A missing key, a value that is not a reference or a stream object gives an empty
// object, so a later comparison fails instead of crashing.
QJsonObject object_value(const QJsonObject& objects, const QJsonValue& reference) {
    return objects["obj:" + reference.toString()].toObject()["value"].toObject();
}

} // namespace

class FixturePdfSelftest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    // Qt Test takes the _data suffix as the row table of the slot without it, not as a test of its
    // own, so the two names must change together.
    void readers_accept_file_data();
    void readers_accept_file();
    void german_text_is_extracted();
    void extra_fonts_are_bound_by_name();
    void inherited_values_sit_on_a_shared_parent();
    void images_are_shared_only_on_request();
    void links_outline_and_form_field_resolve();
    void references_out_of_range_are_rejected();

  private:
    QString write(const QString& name, const Document& doc);

    // Holds every file the tests write and is deleted with the test object.
    QTemporaryDir dir_;
    bool have_mutool_ = false;
};

// Returns the path so that a call can stand directly in a tool's argument list.
QString FixturePdfSelftest::write(const QString& name, const Document& doc) {
    const QString path = dir_.filePath(name);
    write_pdf(path.toStdString(), doc);
    return path;
}

void FixturePdfSelftest::initTestCase() {
    for (const char* tool : {"qpdf", "pdfinfo", "pdftotext", "pdffonts", "pdfimages"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            // A skip inside initTestCase() skips all tests of the class, so a machine without the
            // tools reports no failures.
            QSKIP(qPrintable(QString("%1 is not installed (qpdf, poppler-utils)").arg(tool)));
        }
    }
    have_mutool_ = !QStandardPaths::findExecutable("mutool").isEmpty();
    QVERIFY(dir_.isValid());
}

void FixturePdfSelftest::readers_accept_file_data() {
    QTest::addColumn<Document>("doc");
    QTest::addColumn<QStringList>("expected"); // lines of `pdfinfo -box`, blanks simplified

    Document plain;
    plain.pages = {hallo_page()};
    QTest::newRow("A4") << plain
                        << QStringList{"Pages: 1", "Page 1 size: 595.28 x 841.89 pts (A4)",
                                       "Page 1 rot: 0"};

    Document rotated;
    rotated.pages = {hallo_page(), hallo_page()};
    rotated.pages[0].rotate = 90;
    rotated.pages[1].rotate = 180;
    QTest::newRow("rotate on page")
        << rotated << QStringList{"Pages: 2", "Page 1 rot: 90", "Page 2 rot: 180"};

    Document inherited;
    inherited.pages = {hallo_page(), hallo_page(), hallo_page()};
    // Pages 1 and 2 share the inherited values while page 3 differs in rotation, so the readers
    // must resolve /Rotate through more than one parent node.
    for (Page& page : inherited.pages) {
        page.rotate = 270;
        page.rotate_on_parent = true;
        page.resources_on_parent = true;
    }
    inherited.pages[2].rotate = 90;
    QTest::newRow("inherited rotate and resources")
        << inherited
        << QStringList{"Pages: 3", "Page 1 rot: 270", "Page 2 rot: 270", "Page 3 rot: 90"};

    Document boxes;
    boxes.pages = {hallo_page()};
    // The box starts away from the origin, and pdfinfo takes the page size from the crop box: 380
    // - 120 = 260 by 480 - 120 = 360. The text at (150, 400) lies inside both boxes.
    boxes.pages[0].media_box = "100 100 400 500";
    boxes.pages[0].crop_box = "120 120 380 480";
    boxes.pages[0].content = "BT /F1 24 Tf 150 400 Td (Hallo) Tj ET\n";
    QTest::newRow("offset MediaBox, CropBox")
        << boxes
        << QStringList{"Page 1 size: 260 x 360 pts", "Page 1 MediaBox: 100.00 100.00 400.00 500.00",
                       "Page 1 CropBox: 120.00 120.00 380.00 480.00"};

    Document images;
    images.pages = {hallo_page(), hallo_page()};
    for (Page& page : images.pages) {
        page.image_width = 120;
        page.image_height = 160;
        // Appended after the text, so the image is painted over the word; text extraction must
        // find it all the same.
        page.content += image_content(50, 50, 300, 400);
    }
    images.pages[1].image_seed = 2;
    QTest::newRow("image pages") << images << QStringList{"Pages: 2"};

    Document annotated;
    annotated.pages = {hallo_page(), hallo_page()};
    // The parentheses are delimiters of PDF literal strings, so this address also exercises their
    // escaping.
    annotated.pages[0].link_uri = "https://example.org/anlage?(1)";
    annotated.pages[0].link_to_page = 1;
    annotated.pages[1].link_to_page = 0;
    annotated.outline = {{"Anlage 1", 0}, {"Übersicht", 1}};
    annotated.form_field = FormField{"Aktenzeichen", "AZ 12/34"};
    QTest::newRow("links, outline, form field") << annotated << QStringList{"Pages: 2"};
}

void FixturePdfSelftest::readers_accept_file() {
    QFETCH(Document, doc);
    QFETCH(QStringList, expected);

    for (const bool compress : {true, false}) {
        // Both passes use the same expectations, because compression must not change what a reader
        // sees.
        doc.compress = compress;
        const QString path = write(compress ? "compressed.pdf" : "plain.pdf", doc);

        const Result check = run("qpdf", {"--check", path});
        QCOMPARE(check.exit_code, 0);
        // qpdf reports warnings on stderr, so an empty text rules out files that are merely
        // tolerated.
        QCOMPARE(check.err, QString());
        QVERIFY2(check.out.contains("No syntax or stream encoding errors found"),
                 qPrintable(check.out));

        // Giving a page range makes pdfinfo print a line per page, such as "Page 1 rot"; 99 lies
        // beyond the last page of every row, so all pages are listed.
        const Result info = run("pdfinfo", {"-box", "-f", "1", "-l", "99", path});
        QCOMPARE(info.exit_code, 0);
        QCOMPARE(info.err, QString());
        const QStringList lines = simplified_lines(info.out);
        for (const QString& line : expected) {
            QVERIFY2(lines.contains(line), qPrintable(line + " not in:\n" + info.out));
        }

        const Result text = run("pdftotext", {path, "-"});
        QCOMPARE(text.exit_code, 0);
        QCOMPARE(text.err, QString());
        // The cast is needed because QCOMPARE wants the same type on both sides.
        QCOMPARE(text.out.count("Hallo"), static_cast<qsizetype>(doc.pages.size()));

        if (have_mutool_) {
            const Result mupdf = run("mutool", {"pages", path});
            QCOMPARE(mupdf.exit_code, 0);
            QCOMPARE(mupdf.err, QString());
        }
    }
}

void FixturePdfSelftest::german_text_is_extracted() {
    Document doc;
    doc.pages.emplace_back();
    // The en dash and the euro sign are in cp1252 but not in Latin-1, so a plain Latin-1
    // conversion would fail here. With the default leading of 14 the second baseline is at 746,
    // and pdftotext returns two lines.
    doc.pages[0].content =
        text_content({"Sehr geehrte Damen und Herren,", "Grüße aus Köln – 5 € (netto)"}, 72, 760);
    const Result text = run("pdftotext", {write("german.pdf", doc), "-"});
    QCOMPARE(text.err, QString());
    QVERIFY2(text.out.contains("Sehr geehrte Damen und Herren,\nGrüße aus Köln – 5 € (netto)"),
             qPrintable(text.out));

    QCOMPARE(winansi_literal("a(b)\\"), std::string("(a\\(b\\)\\\\)"));
    // Ł and ź have no cp1252 code, though ó has one.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, winansi_literal("Łódź"));
}

void FixturePdfSelftest::extra_fonts_are_bound_by_name() {
    Document doc;
    doc.pages = {hallo_page()};
    // "helv" is bound to Courier on purpose, so the check cannot pass by a font being guessed from
    // its resource name. F2 is never drawn with, yet pdffonts lists it from the resources.
    doc.pages[0].extra_fonts = {{"helv", "Courier"}, {"F2", "Times-Bold"}};
    doc.pages[0].content += "BT /helv 12 Tf 72 100 Td (Kurier) Tj ET\n";
    const QString path = write("fonts.pdf", doc);

    const Result fonts = run("pdffonts", {path});
    QCOMPARE(fonts.exit_code, 0);
    for (const char* name : {"Helvetica", "Courier", "Times-Bold"}) {
        QVERIFY2(fonts.out.contains(name), qPrintable(fonts.out));
    }
    const QJsonObject objects = qpdf_objects(path);
    bool found = false;
    // Object numbers are not assumed: every object is searched for a font map inside its
    // resources. Without the flag, a file with no such map would pass with nothing compared.
    for (const QJsonValue& value : objects) {
        const QJsonObject font_map = value["value"]["/Resources"]["/Font"].toObject();
        if (!font_map.isEmpty()) {
            QCOMPARE(object_value(objects, font_map["/helv"])["/BaseFont"].toString(),
                     QString("/Courier"));
            QCOMPARE(object_value(objects, font_map["/F1"])["/BaseFont"].toString(),
                     QString("/Helvetica"));
            found = true;
        }
    }
    QVERIFY(found);
}

void FixturePdfSelftest::inherited_values_sit_on_a_shared_parent() {
    Document doc;
    doc.pages = {hallo_page(), hallo_page(), hallo_page()};
    for (Page& page : doc.pages) {
        page.rotate = 90;
        page.rotate_on_parent = true;
        page.resources_on_parent = true;
    }
    // Page 3 still inherits its resources but now carries its own rotation, so its inherited
    // values differ from those of its neighbours and it needs a separate node.
    doc.pages[2].rotate_on_parent = false;
    const QString path = write("inherited.pdf", doc);

    const QJsonObject objects = qpdf_objects(path);
    // The catalog is object 1, and its /Pages entry leads to the root of the page tree.
    const QJsonObject root =
        object_value(objects, object_value(objects, QString("1 0 R"))["/Pages"]);
    const QJsonArray kids = root["/Kids"].toArray();
    QCOMPARE(kids.size(), 2); // pages 1 and 2 under one node, page 3 under its own
    const QJsonObject shared = object_value(objects, kids[0]);
    QCOMPARE(shared["/Type"].toString(), QString("/Pages"));
    QCOMPARE(shared["/Count"].toInt(), 2);
    QCOMPARE(shared["/Rotate"].toInt(), 90);
    QVERIFY(shared.contains("/Resources"));
    for (const QJsonValue& kid : shared["/Kids"].toArray()) {
        const QJsonObject page = object_value(objects, kid);
        // The keys must be absent here, since a copy on the page would hide whether the parent's
        // value is used.
        QVERIFY(!page.contains("/Rotate"));
        QVERIFY(!page.contains("/Resources"));
    }
    const QJsonObject third = object_value(objects, object_value(objects, kids[1])["/Kids"][0]);
    QCOMPARE(third["/Rotate"].toInt(), 90);
    QVERIFY(!third.contains("/Resources"));
}

void FixturePdfSelftest::images_are_shared_only_on_request() {
    for (const bool share : {false, true}) {
        Document doc;
        doc.share_image = share;
        // The seeds differ, so without sharing no two pages ask for the same picture.
        for (unsigned seed = 1; seed <= 3; ++seed) {
            Page page;
            page.image_width = 64;
            page.image_height = 48;
            page.image_seed = seed;
            page.content = image_content(0, 0, 595.28, 841.89);
            doc.pages.push_back(page);
        }
        const Result list = run("pdfimages", {"-list", write("images.pdf", doc)});
        QCOMPARE(list.err, QString());
        QSet<QString> object_ids;
        // Drops the two heading lines of the table, leaving one line per image drawn.
        const QStringList lines = list.out.split('\n', Qt::SkipEmptyParts).mid(2);
        QCOMPARE(lines.size(), 3);
        for (const QString& line : lines) {
            const QStringList cols = line.simplified().split(' ');
            QCOMPARE(cols[3], QString("64"));
            QCOMPARE(cols[4], QString("48"));
            QCOMPARE(cols[5], QString("rgb"));
            // Counting from 0, columns 3 to 5 are width, height and colour, and column 10 is the
            // object number. The set merges equal numbers, so its size is the number of distinct
            // image objects.
            object_ids << cols[10];
        }
        QCOMPARE(object_ids.size(), share ? 1 : 3);
    }
}

void FixturePdfSelftest::links_outline_and_form_field_resolve() {
    Document doc;
    doc.pages = {hallo_page(), hallo_page(), hallo_page()};
    doc.pages[0].link_uri = "https://example.org/anlage?(1)";
    doc.pages[0].link_to_page = 2;
    doc.outline = {{"Anlage 1", 0}, {"Übersicht", 2}};
    doc.form_field = FormField{"Aktenzeichen", "Müller 12/34"};
    const QString path = write("annotated.pdf", doc);

    const Result urls = run("pdfinfo", {"-url", path});
    QVERIFY2(simplified_lines(urls.out).contains("1 Annotation https://example.org/anlage?(1)"),
             qPrintable(urls.out));

    const Result json = run(
        "qpdf", {"--json", "--json-key=pages", "--json-key=outlines", "--json-key=acroform", path});
    const QJsonObject info = QJsonDocument::fromJson(json.out.toUtf8()).object();
    const QJsonArray outlines = info["outlines"].toArray();
    QCOMPARE(outlines.size(), 2);
    QCOMPARE(outlines[0]["title"].toString(), QString("Anlage 1"));
    // qpdf counts pages from 1, the Document from 0: index 0 reads as 1 and index 2 as 3.
    QCOMPARE(outlines[0]["destpageposfrom1"].toInt(), 1);
    QCOMPARE(outlines[1]["title"].toString(), QString("Übersicht"));
    QCOMPARE(outlines[1]["destpageposfrom1"].toInt(), 3);

    const QJsonArray fields = info["acroform"]["fields"].toArray();
    QCOMPARE(fields.size(), 1);
    QCOMPARE(fields[0]["fullname"].toString(), QString("Aktenzeichen"));
    // The "u:" is qpdf's JSON prefix for text strings, not part of the field's value.
    QCOMPARE(fields[0]["value"].toString(), QString("u:Müller 12/34"));
    QCOMPARE(fields[0]["pageposfrom1"].toInt(), 1);

    // The internal link's destination is the third page object.
    const QJsonObject objects = qpdf_objects(path);
    const QJsonValue third_page = info["pages"][2]["object"];
    bool found = false;
    // The first page carries the web link and the form field as well, so the internal link is
    // picked out by its /Dest, whose first element is the reference to the target page.
    for (const QJsonValue& annot :
         object_value(objects, info["pages"][0]["object"])["/Annots"].toArray()) {
        const QJsonObject link = object_value(objects, annot);
        if (link.contains("/Dest")) {
            QCOMPARE(link["/Dest"][0], third_page);
            found = true;
        }
    }
    QVERIFY(found);

    // The field's appearance is what a viewer shows without regenerating it.
    const Result text = run("pdftotext", {path, "-"});
    QVERIFY2(text.out.contains("Müller 12/34"), qPrintable(text.out));
}

void FixturePdfSelftest::references_out_of_range_are_rejected() {
    Document doc;
    doc.pages = {hallo_page()};
    // With a single page only index 0 is valid, so 1 is the first index out of range.
    doc.pages[0].link_to_page = 1;
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, pdf_bytes(doc));

    // Back to "no link", so that the next exception can only come from the outline.
    doc.pages[0].link_to_page = -1;
    doc.outline = {{"Fehlt", 3}};
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, pdf_bytes(doc));

    Document empty;
    empty.form_field = FormField{"Feld", "Wert"};
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, pdf_bytes(empty));

    // The document is valid again; only the directory that does not exist can make the write fail.
    doc.outline.clear();
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             write_pdf(dir_.filePath("missing/dir/x.pdf").toStdString(), doc));
}

// Supplies main() with a QCoreApplication, so the test needs no display. The moc output is
// included below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(FixturePdfSelftest)
#include "fixture_pdf_selftest.moc"
