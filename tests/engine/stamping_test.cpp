/*
 * Stamps small generated PDFs and reads the copies back with poppler, qpdf and MuPDF to check
 * where the labels stand, how they look and what else of the document survives. A typical test
 * writes a fixture, passes it through stamp_file with settings from stamp_settings, and looks up
 * the words "7" (the file's number) and, where switched on, the page number. The tests on refused
 * labels call add_page_numbering themselves to catch its exception. All files share one temporary
 * folder and names such as in.pdf are used again, so each test has to write its input before it
 * reads anything.
 */
#include "engine/cover/file_survey.h"
#include "engine/stamp/stamping.h"
#include "tests/engine/readback.h"
#include "tests/engine/stored_numbering.h"
#include "tests/support/fixture_pdf.h"
#include "tests/support/test_files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace lumarek;
using namespace lumarek::testing;

// Lets a whole fixture page travel through a QVariant, which addColumn and QFETCH need. It has to
// stand at global scope and before the first use.
Q_DECLARE_METATYPE(lumarek::fixture::Page)

namespace {

constexpr double margin = 28.35; // 10 mm

// Common settings for the tests: number 7 at the bottom right in size 10, without a prefix or page
// number. Expected texts and positions below rest on these values, so changing one here changes
// what many tests must expect.
Settings stamp_settings(const Settings& extra = Settings::object()) {
    Settings s = {{"start_no", 7},
                  {"prefix", ""},
                  {"separator", "Leerzeichen"},
                  {"position", "Unten rechts"},
                  {"font_size", 10.0},
                  {"margin_x", margin},
                  {"margin_y", margin},
                  {"page_numbering", false}};
    // Merged last, so a key in extra replaces the default and the other defaults stay.
    s.update(extra);
    return s;
}

// Stamps every page of the fixture as the batch run does and saves the copy.
void stamp_file(const QString& in, const QString& out, const Settings& s) {
    PdfDocument doc = open_pdf(in.toStdString());
    for (int i = 0; i < count_pages(doc); ++i) {
        PdfPage page = page_at(doc, i);
        add_page_numbering(page, numbering_of(s), 0, i);
    }
    // Each page handle has ended with its pass of the loop, so none is open when the document is
    // saved.
    save_pdf(doc, out.toStdString());
}

// Content streams of page 1 as qpdf decodes them, joined.
QString page_content(const QString& pdf) {
    const QString qdf =
        QString::fromLatin1(run_tool("qpdf", {"--qdf", "--object-streams=disable", pdf, "-"}).out);
    static const QRegularExpression block(
        "%% Contents for page 1\\n\\d+ 0 obj\\n.*?stream\\n(.*?)endstream",
        QRegularExpression::DotMatchesEverythingOption);
    QString all;
    for (auto it = block.globalMatch(qdf); it.hasNext();)
        all += it.next().captured(1) + "\n";
    return all;
}

// The whole report, for the outline and form entries that PdfObjects does not carry. Output that
// is not JSON gives an empty object.
QJsonObject qpdf_json(const QString& pdf) {
    return QJsonDocument::fromJson(run_tool("qpdf", {"--json", pdf}).out).object();
}

} // namespace

// Qt Test runs initTestCase first and then the other private slots. A slot whose name ends in
// _data is no test of its own: it fills the table, and the slot of the same name without the
// ending runs once for each row.
class StampingTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

  private slots:
    void initTestCase() {
        // A skip in initTestCase skips all the tests of the class, so a machine without the tools
        // reports no failures.
        if (!readers_available())
            QSKIP("poppler-utils and qpdf are needed to read files back");
    }

    // The label sits where a person looking at the page expects it, upright, whatever
    // the page's rotation and boxes; poppler reports positions on the page as displayed.
    void label_lands_in_the_displayed_corner_data() {
        // The values of a row must follow the order and the exact types of these columns, which is
        // why whole sizes are written 500.0 and not 500.
        QTest::addColumn<fixture::Page>("page");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        // An empty crop string stands for a page without a crop box.
        auto page = [](QString media, QString crop, int rotate, bool inherited) {
            fixture::Page p = text_page();
            p.media_box = media.toStdString();
            p.crop_box = crop.toStdString();
            p.rotate = rotate;
            p.rotate_on_parent = inherited;
            return p;
        };
        // Width and height are those of the page as displayed, so a quarter turn swaps them:
        // 595.28 x 841.89 rotated by 90 is expected as 841.89 x 595.28.
        QTest::newRow("A4") << page("0 0 595.28 841.89", "", 0, false) << 595.28 << 841.89;
        QTest::newRow("rotate 90") << page("0 0 595.28 841.89", "", 90, false) << 841.89 << 595.28;
        QTest::newRow("rotate 180")
            << page("0 0 595.28 841.89", "", 180, false) << 595.28 << 841.89;
        QTest::newRow("rotate 270")
            << page("0 0 595.28 841.89", "", 270, false) << 841.89 << 595.28;
        QTest::newRow("inherited rotate 90")
            << page("0 0 595.28 841.89", "", 90, true) << 841.89 << 595.28;
        // The box starts at 100, 100, so its size is 695.28 - 100 = 595.28 by 941.89 - 100 =
        // 841.89. A label placed from 0, 0 instead of the box's corner would be 100 points off.
        QTest::newRow("offset media box")
            << page("100 100 695.28 941.89", "", 0, false) << 595.28 << 841.89;
        // The crop box counts, not the media box: 550 - 50 = 500 wide and 760 - 60 = 700 high.
        QTest::newRow("crop box inside")
            << page("0 0 700 900", "50 60 550 760", 0, false) << 500.0 << 700.0;
        // The crop box is 530 - 30 = 500 by 740 - 40 = 700, and the rotation turns that into 700 x
        // 500.
        QTest::newRow("crop and rotate 270")
            << page("-20 -30 680 870", "30 40 530 740", 270, false) << 700.0 << 500.0;
    }
    void label_lands_in_the_displayed_corner() {
        QFETCH(fixture::Page, page);
        QFETCH(double, width);
        QFETCH(double, height);
        write_fixture(path("in.pdf"), one_page(page));
        // Number and page number go to opposite corners, so a mistake in either axis or in the
        // direction of the rotation moves at least one of them.
        stamp_file(path("in.pdf"), path("out.pdf"),
                   stamp_settings({{"prefix", "Anlage"},
                                   {"page_numbering", true},
                                   {"page_position", "Oben links"},
                                   {"page_start_no", 3}}));

        PdfDocument doc = open_pdf(path("in.pdf").toStdString());
        // Measured on the input: the engine's own idea of the displayed size has to agree with the
        // table before positions are compared.
        const PageSize size = page_size(page_at(doc, 0));
        QVERIFY(near(size.width, width) && near(size.height, height));

        const QList<Word> words = words_on_page(path("out.pdf"), 0);
        const QRectF number = box_of(words, "7");
        const QRectF prefix = box_of(words, "Anlage");
        const QRectF page_no = box_of(words, "3");
        QVERIFY2(!number.isEmpty() && !prefix.isEmpty() && !page_no.isEmpty(),
                 qPrintable(text_on_page(path("out.pdf"), 0)));
        // The number follows the prefix, so it is the number that ends at the margin: on upright
        // A4 at 595.28 - 28.35 = 566.93.
        QVERIFY(near(number.right(), width - margin));
        // poppler measures down from the top, so the lower edge is the height less the margin:
        // 841.89 - 28.35 = 813.54 on upright A4.
        QVERIFY(near(number.bottom(), height - margin));
        QVERIFY(prefix.width() > prefix.height()); // upright, not sideways
        QVERIFY(prefix.right() < number.left());
        QVERIFY(near(page_no.left(), margin));
        QVERIFY(near(page_no.top(), margin));
    }

    // On a dark page the label stands on white with a millimetre to spare and stays text
    // where it was; without the option the page stays dark around it. The check still
    // finds the content the box hides.
    void white_background_behind_the_label_data() {
        QTest::addColumn<bool>("background");
        QTest::newRow("off") << false;
        QTest::newRow("on") << true;
    }
    void white_background_behind_the_label() {
        QFETCH(bool, background);
        fixture::Page dark;
        // Fills the A4 page with grey 0.2, about 51 of 255 when rendered, which is below the limit
        // of 80 used for dark further down. The page has no text, so the words found can only be
        // the labels.
        dark.content = "0.2 g 0 0 595.28 841.89 re f\n";
        write_fixture(path("dark.pdf"), one_page(dark));
        const Settings s = stamp_settings({{"page_numbering", true},
                                           {"page_position", "Unten links"},
                                           {"label_background", background}});
        stamp_file(path("dark.pdf"), path("dark_out.pdf"), s);

        const QList<Word> words = words_on_page(path("dark_out.pdf"), 0);
        const QRectF number = box_of(words, "7");
        // The settings name no page_start_no, and the count is then expected to begin at 1.
        const QRectF page_no = box_of(words, "1");
        QVERIFY2(!number.isEmpty() && !page_no.isEmpty(),
                 qPrintable(text_on_page(path("dark_out.pdf"), 0)));
        QVERIFY(near(number.right(), 595.28 - margin));
        QVERIFY(near(page_no.left(), margin));

        // One pixel a point, rendered by poppler.
        const QString prefix = path("dark_render");
        QCOMPARE(
            run_tool("pdftoppm", {"-r", "72", "-png", "-singlefile", path("dark_out.pdf"), prefix})
                .exit_code,
            0);
        const QImage image(prefix + ".png");
        QVERIFY(!image.isNull());
        // At 72 dpi the word boxes in points serve directly as pixel coordinates. The farthest
        // samples stay inside the image, since 28.35 - 8 is still above 0.
        const auto grey = [&](double x, double y) { return qGray(image.pixel(int(x), int(y))); };
        // The near samples are compared with the option itself, so the same lines demand white
        // when it is on and the dark page when it is off.
        for (const QRectF& label : {number, page_no}) {
            const double middle = label.center().y();
            // Just beside the glyphs' advance, within the millimetre around their outlines,
            // and well outside it.
            QCOMPARE(grey(label.left() - 0.5, middle) > 240, background);
            QCOMPARE(grey(label.right() + 0.5, middle) > 240, background);
            // A millimetre is about 2.83 points, so 8 points away the page must be dark in both
            // rows. This catches a white box that has grown too large.
            QVERIFY(grey(label.left() - 8, middle) < 80);
            QVERIFY(grey(label.right() + 8, middle) < 80);
        }

        // The check is asked about the unstamped source. The dark fill lies under both corners, so
        // each cover it returns must carry a covered_at other than 0.
        PdfDocument source = open_pdf(path("dark.pdf").toStdString());
        PdfPage page = page_at(source, 0);
        for (const LabelCover& cover : page_label_covers(page, numbering_of(s), 0, 0, 0, 1))
            QVERIFY(cover.covered_at != 0);
    }

    void positions_and_joined_labels_data() {
        // JSON text that is laid over the defaults of stamp_settings, so a row names only what
        // differs.
        QTest::addColumn<QString>("settings");
        // The words in the order pdftotext gives them, the page's own "Inhalt" first.
        QTest::addColumn<QString>("text");
        QTest::newRow("same position joins with four blanks")
            << R"({"page_numbering":true,"page_position":"Unten rechts","page_start_no":3})"
            << "Inhalt 7 3";
        QTest::newRow("line break prefix joined")
            << R"({"prefix":"Anhang","separator":"Zeilenumbruch","page_numbering":true,
                   "page_position":"Unten rechts","page_start_no":3})"
            << "Inhalt Anhang 7 3";
        // With separate labels the page number comes first, because the centre lies left of the
        // corner on the same line.
        QTest::newRow("own box at the bottom centre")
            << R"({"page_numbering":true,"page_position":"Unten mittig","page_start_no":3})"
            << "Inhalt 3 7";
        QTest::newRow("numbering off ignores page position")
            << R"({"page_numbering":false,"page_position":"Oben links"})"
            << "Inhalt 7";
        QTest::newRow("absent page position is bottom centre")
            << R"({"page_numbering":true,"page_start_no":3})"
            << "Inhalt 3 7";
    }
    void positions_and_joined_labels() {
        QFETCH(QString, settings);
        QFETCH(QString, text);
        Settings s = stamp_settings(Settings::parse(settings.toStdString()));
        if (!settings.contains("page_position"))
            s.erase("page_position");
        write_fixture(path("in.pdf"), one_page(text_page()));
        stamp_file(path("in.pdf"), path("out.pdf"), s);
        const QList<Word> words = words_on_page(path("out.pdf"), 0);
        QStringList got;
        for (const Word& w : words)
            got << w.text;
        QCOMPARE(got.join(' '), text);

        const QRectF seven = box_of(words, "7");
        QVERIFY(near(seven.bottom(), 841.89 - margin));
        const QRectF three = box_of(words, "3");
        // Three outcomes: one joined label, two labels of their own, or no page number at all, in
        // which case the box of "3" is empty and neither branch runs.
        if (text.endsWith("7 3")) {
            // One label: the page number ends on the right margin, four blanks after the 7.
            QVERIFY(near(three.right(), 595.28 - margin));
            QVERIFY(near(three.top(), seven.top()));
            // Four blanks in 10 to 13 points means 2.5 to 3.25 points each at size 10, so a
            // missing or an extra blank falls outside the range.
            QVERIFY(three.left() - seven.right() > 10 && three.left() - seven.right() < 13);
        } else if (!three.isEmpty()) {
            // Half of 595.28 is 297.64. The number must keep its own place at the right margin
            // beside it.
            QVERIFY(near(three.center().x(), 595.28 / 2));
            QVERIFY(near(seven.right(), 595.28 - margin));
        }
        if (text.contains("Anhang")) {
            const QRectF prefix = box_of(words, "Anhang");
            // 10 * 1.374 = 13.74 points, the height poppler reports for a word of the label. One
            // line further down is 13.74 * 1.075, about 14.77 points.
            const double glyph_height = 10 * (1.075 + 0.299);
            QVERIFY(near(seven.top() - prefix.top(), glyph_height * 1.075));
        }
    }

    void german_text_prints_and_stays_searchable() {
        write_fixture(path("in.pdf"), one_page(text_page()));
        stamp_file(path("in.pdf"), path("out.pdf"),
                   stamp_settings({{"prefix", "Anlage K äöü ÄÖÜ ß „Vertrag“ – €"}}));
        QCOMPARE(text_on_page(path("out.pdf"), 0),
                 QString("Inhalt Anlage K äöü ÄÖÜ ß „Vertrag“ – € 7"));
        const QStringList fonts = font_rows(path("out.pdf"));
        // The columns after the encoding are embedded, subset and Unicode map. The pattern demands
        // yes for the first and the third: embedding makes the text print anywhere, and the map
        // makes it searchable.
        const auto embedded = fonts.filter(QRegularExpression("Identity-H\\s+yes\\s+\\S+\\s+yes"));
        QCOMPARE(embedded.size(), 1);
        QCOMPARE(qpdf_problems(path("out.pdf")), QString());
    }

    void characters_without_glyph_are_refused() {
        write_fixture(path("in.pdf"), one_page(text_page()));
        PdfDocument doc = open_pdf(path("in.pdf").toStdString());
        PdfPage page = page_at(doc, 0);
        try {
            // The call must throw. If it returns, QFAIL on the next line ends the test.
            add_page_numbering(page, numbering_of(stamp_settings({{"prefix", "Anlage 漢"}})), 0, 0);
            QFAIL("a character the font cannot show was accepted");
        } catch (const PdfError& error) {
            // U+6F22 is the code point of 漢, so the message has to say which character is at
            // fault.
            QVERIFY(QString::fromUtf8(error.what()).contains("U+6F22"));
            QCOMPARE(error.kind(), ErrorKind::MissingCharacter);
        }
    }

    void text_that_does_not_fit_fails_without_writing() {
        fixture::Page narrow = text_page();
        narrow.media_box = "0 0 283.46 800"; // 100 mm wide
        write_fixture(path("narrow.pdf"), one_page(narrow));
        // The page is 283.46 points wide. Two margins of 170.08 take 340.16, more than the page
        // has. With the usual margins 283.46 - 56.70 = 226.76 points remain, and 60 letters W
        // would each have to be narrower than 3.8 points at size 10.
        struct Case {
            const char* what;
            Settings s;
        } cases[] = {
            {"side margins of 60 mm", stamp_settings({{"margin_x", 170.08}})},
            {"a line wider than the box", stamp_settings({{"prefix", std::string(60, 'W')}})},
        };
        for (const Case& c : cases) {
            // Opened anew for each case, so what one failure leaves in memory cannot affect the
            // next.
            PdfDocument doc = open_pdf(path("narrow.pdf").toStdString());
            {
                // The inner block ends the page handle before the document is saved.
                PdfPage page = page_at(doc, 0);
                try {
                    add_page_numbering(page, numbering_of(c.s), 0, 0);
                    QFAIL(c.what);
                } catch (const PdfError& error) {
                    QCOMPARE(QString::fromUtf8(error.what()),
                             QString("Text passt mit diesen Einstellungen nicht auf die Seite."));
                    QCOMPARE(error.kind(), ErrorKind::DoesNotFit);
                }
            }
            // Saved in spite of the exception: only "Inhalt" may be found in the copy, which shows
            // that the failed call left no part of a label on the page.
            save_pdf(doc, path("narrow-out.pdf").toStdString());
            QCOMPARE(text_on_page(path("narrow-out.pdf"), 0), QString("Inhalt"));
        }
    }

    // Whatever state the page's own content leaves behind, the label keeps its place,
    // size and colour, and every viewer still draws both the content and the label.
    void page_state_does_not_reach_the_label_data() {
        // Operators added after the "Inhalt" text, so they are the last thing in force when the
        // page's own content ends.
        QTest::addColumn<QString>("content");
        QTest::newRow("open cm and colour") << "1 0 0 rg 2 0 0 2 0 0 cm 0.3 w\n";
        // Leaves two saved states open and a scale of one half in force.
        QTest::newRow("more q than Q") << "q q 1 0 0 rg 0.5 0 0 0.5 0 0 cm\n";
        QTest::newRow("more Q than q") << "Q Q 1 0 0 rg\n";
        // Spacing, stretch, rise and render mode outlive ET. Render mode 3 draws nothing, so a
        // label that took it over would be invisible.
        QTest::newRow("text state left set")
            << "BT /F1 30 Tf 5 Tc 20 Tw 50 Tz 7 Ts 3 Tr 1 0 0 rg ET 1 0 0 rg\n";
        // The image is 3 pixels of 8 bits, so its data is exactly the three bytes "Q Q". Read as
        // operators they would close states that the content did not close.
        QTest::newRow("inline image with Q in its data")
            << "q 10 0 0 10 300 300 cm BI /W 3 /H 1 /BPC 8 /CS /G ID Q Q\nEI Q 1 0 0 rg\n";
        // A reader that gives up at the lone parenthesis misses the two q after it.
        QTest::newRow("stray token before open states") << ") q 2 0 0 2 0 0 cm q 1 0 0 1 0 0 cm\n";
        // Only three of these are operators: the first q and the pair around the last text, which
        // leaves one state open. The others are names, a string in hex (51 is Q), a dictionary
        // key, a comment and strings, one with an escaped parenthesis.
        QTest::newRow("names, strings and comments that spell q and Q")
            << "q /Q /q <51> << /Q 1 >> %q\nBT /F1 1 Tf (q) Tj ((q)) Tj ET\n"
               "q BT /F1 1 Tf (\\() Tj ET Q\n";
        // The ID in the string does not begin image data. The one after /G does, and its two bytes
        // are "qq".
        QTest::newRow("inline image data after a string")
            << "q (ID) Tj 10 0 0 10 300 300 cm BI /W 2 /H 1 /BPC 8 /CS /G ID qq\nEI\n";
    }
    void page_state_does_not_reach_the_label() {
        QFETCH(QString, content);
        fixture::Page page = text_page();
        page.content = page.content + content.toStdString();
        write_fixture(path("state.pdf"), one_page(page));
        stamp_file(path("state.pdf"), path("state-out.pdf"),
                   stamp_settings({{"prefix", "Anlage"}}));

        const QList<Word> words = words_on_page(path("state-out.pdf"), 0);
        // Compared exactly, not with near: stamping must not move the page's own text at all.
        QCOMPARE(box_of(words, "Inhalt"), box_of(words_on_page(path("state.pdf"), 0), "Inhalt"));
        const QRectF seven = box_of(words, "7");
        QVERIFY(near(seven.right(), 595.28 - margin));
        QVERIFY(near(seven.bottom(), 841.89 - margin));
        // 13.74 points at size 10. A label caught by the doubling in the first row would be 27.48
        // high.
        QVERIFY(near(seven.height(), 10 * (1.075 + 0.299)));

        // No Q closes a state that was never opened, and all states are closed at the end.
        int depth = 0;
        // The letter has to stand alone: in /Q or (q) the character before it rules it out.
        static const QRegularExpression token("(?<![^\\s\\]>)])([qQ])(?=[\\s\\[<(/]|$)");
        for (auto it = token.globalMatch(page_content(path("state-out.pdf"))); it.hasNext();) {
            depth += it.next().captured(1) == "q" ? 1 : -1;
            QVERIFY(depth >= 0);
        }
        QCOMPARE(depth, 0);

        // The label is black in MuPDF's rendering, whatever colour the content left set.
        PdfDocument doc = open_pdf(path("state-out.pdf").toStdString());
        PdfPage stamped = page_at(doc, 0);
        const QImage image = render(stamped);
        // Turns poppler's points into pixels of the rendered image, so the factor has to match the
        // scale render_png draws at.
        const QRect label = QRectF(seven.topLeft() * 2, seven.bottomRight() * 2).toRect();
        int dark = 0, coloured = 0;
        for (int y = label.top(); y <= label.bottom(); ++y)
            for (int x = label.left(); x <= label.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                dark += c.red() < 80 && c.green() < 80 && c.blue() < 80;
                // The rows set red before the label. Smoothed edges of black glyphs are grey, with
                // equal channels, and do not count as coloured.
                coloured += c.red() > 150 && c.green() < 100;
            }
        QVERIFY(dark > 20);
        QCOMPARE(coloured, 0);
    }

    // A page may already bind /helv to another font, and share or inherit its resources.
    void existing_resource_names_are_left_alone() {
        fixture::Document doc;
        for (int i = 0; i < 2; ++i) {
            fixture::Page page;
            // The page's own text uses the name helv for Courier. If stamping bound that name to
            // its own font, the word would change its width and the boxes below would differ.
            page.extra_fonts = {{"helv", "Courier"}};
            page.resources_on_parent = true;
            page.content = "BT /helv 12 Tf 100 700 Td (Courier) Tj ET\n";
            doc.pages.push_back(page);
        }
        write_fixture(path("helv.pdf"), doc);
        stamp_file(path("helv.pdf"), path("helv-out.pdf"), stamp_settings());
        for (int i = 0; i < 2; ++i) {
            const QList<Word> words = words_on_page(path("helv-out.pdf"), i);
            QCOMPARE(box_of(words, "Courier"),
                     box_of(words_on_page(path("helv.pdf"), i), "Courier"));
            QVERIFY(near(box_of(words, "7").right(), 595.28 - margin));
        }
        const QStringList fonts = font_rows(path("helv-out.pdf"));
        // One row each for two pages: the page's font is still there, and the label's font is
        // embedded once and shared, not added again for each page.
        QCOMPARE(fonts.filter("Courier").size(), 1);
        QCOMPARE(fonts.filter("Identity-H").size(), 1);
    }

    // The numbered copy keeps everything else of the page and the document.
    void copies_keep_links_fields_and_outline() {
        fixture::Document doc;
        for (int i = 0; i < 3; ++i) {
            fixture::Page page = text_page(QString("Seite %1").arg(i + 1));
            page.link_uri = "https://example.org/akte";
            // Each page links to the next and the last back to the first: 0 to 1, 1 to 2, 2 to 0.
            page.link_to_page = (i + 1) % 3;
            doc.pages.push_back(page);
        }
        doc.outline = {{"Klageschrift", 0}, {"Anlagen", 2}};
        doc.form_field = fixture::FormField{"Aktenzeichen", "12 O 345/26"};
        write_fixture(path("rich.pdf"), doc);
        stamp_file(path("rich.pdf"), path("rich-out.pdf"), stamp_settings());

        const QJsonObject before = qpdf_json(path("rich.pdf"));
        const QJsonObject after = qpdf_json(path("rich-out.pdf"));
        // Object numbers change on saving; titles, targets and fields must not.
        const auto outline = [](const QJsonObject& json) {
            // One string for each entry, title and target together. qpdf counts the target pages
            // from 1, so the fixture's pages 0 and 2 read as 1 and 3.
            QStringList entries;
            for (const QJsonValue& entry : json["outlines"].toArray())
                entries << entry["title"].toString() + "@" +
                               QString::number(entry["destpageposfrom1"].toInt());
            return entries;
        };
        // Checked against fixed values first, since two empty outlines would also be equal.
        QCOMPARE(outline(after), QStringList({"Klageschrift@1", "Anlagen@3"}));
        QCOMPARE(outline(after), outline(before));
        QCOMPARE(after["acroform"]["fields"].toArray().size(), 1);
        QCOMPARE(after["acroform"]["fields"][0]["value"], before["acroform"]["fields"][0]["value"]);
        const PdfObjects objects_before = qpdf_objects(path("rich.pdf"));
        const PdfObjects objects_after = qpdf_objects(path("rich-out.pdf"));
        QCOMPARE(objects_after.pages.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(objects_after.annotations(i).size(), objects_before.annotations(i).size());
            // Each page has a web link and a page link. The lower bound keeps the comparison above
            // from passing on two empty lists.
            QVERIFY(objects_after.annotations(i).size() >= 2);
        }
        // The field's value must still be drawn on the page, not just stored in the form.
        QVERIFY(text_on_page(path("rich-out.pdf"), 0).contains("12 O 345/26"));
    }
};

// No window system is needed: QImage works without a GUI application. The moc file has to be
// included here because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(StampingTest)
#include "stamping_test.moc"
