#include "engine/cover/file_survey.h"
#include "engine/cover/file_surveys.h"
#include "engine/pdf/pdf_document.h"
#include "engine/rules/content_scale.h"
#include "engine/run/batch_run.h"
#include "engine/run/hint_sentences.h"
#include "engine/run/stamped_page.h"
#include "tests/engine/readback.h"
#include "tests/engine/stored_numbering.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace lumarek;
using namespace lumarek::testing;

namespace {

constexpr double millimetre = 72 / 25.4;

// "Anlage K 1" in the footer's right corner and the page number in its middle.
Settings label_settings(const Settings& extra = Settings::object()) {
    Settings s = {
        {"start_no", 1},          {"prefix", "Anlage K"},  {"position", "Unten rechts"},
        {"font_size", 10.0},      {"margin_x", 24.0},      {"margin_y", 24.0},
        {"page_numbering", true}, {"page_start_no", 1},    {"page_position", "Unten mittig"},
        {"merge", false},         {"check_overlap", true}, {"shrink_content", false}};
    s.update(extra);
    return s;
}

// As the command line says them.
QStringList cover_hints_of(const Hints& hints) {
    QStringList found;
    for (const Hint& hint : hints)
        if (hint.kind == HintKind::LabelCoversContent ||
            hint.kind == HintKind::LabelCoversUnshrunk || hint.kind == HintKind::ContentShrunk)
            found << hint_sentence(hint, Audience::CommandLine);
    return found;
}

// The page's objects as qpdf's JSON gives them, one of them changed by `change`, written
// back by qpdf.
void change_first_page(const QString& in, const QString& out,
                       const std::function<void(QJsonObject&)>& change) {
    const QJsonDocument json =
        QJsonDocument::fromJson(run_tool("qpdf", {"--json=2", "--json-key=qpdf", in}).out);
    const QJsonArray qpdf = json["qpdf"].toArray();
    const QString page =
        QJsonDocument::fromJson(
            run_tool("qpdf", {"--json=2", "--json-key=pages", in}).out)["pages"][0]["object"]
            .toString();
    QJsonObject dict = qpdf[1]["obj:" + page]["value"].toObject();
    change(dict);
    const QJsonObject update{{"obj:" + page, QJsonObject{{"value", dict}}}};
    const QString update_file = out + ".json";
    write_file(update_file,
               QJsonDocument(QJsonObject{{"qpdf", QJsonArray{qpdf[0], update}}}).toJson());
    const ToolRun run = run_tool("qpdf", {in, "--update-from-json=" + update_file, out});
    QVERIFY2(run.exit_code == 0, run.err.constData());
}

// The width of the first page as displayed, from poppler.
double displayed_width(const QString& pdf) {
    const QString box = QString::fromUtf8(
        run_tool("pdftotext", {"-bbox", "-cropbox", "-f", "1", "-l", "1", pdf, "-"}).out);
    const QRegularExpressionMatch page =
        QRegularExpression("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\"").match(box);
    const QString rotation =
        QString::fromUtf8(run_tool("pdfinfo", {"-f", "1", "-l", "1", pdf}).out);
    const bool turned = QRegularExpression("rot:\\s+(90|270)").match(rotation).hasMatch();
    return page.captured(turned ? 2 : 1).toDouble();
}

// Page size, rotation and boxes as pdfinfo reports them.
QString geometry(const QString& pdf) {
    QStringList lines =
        QString::fromUtf8(run_tool("pdfinfo", {"-box", "-f", "1", "-l", "1", pdf}).out).split('\n');
    return lines.filter(QRegularExpression("^(Page +1 (size|rot)|MediaBox|CropBox)")).join('\n');
}

// Poppler's rendering of the first page as displayed, 2 pixels per point, grey.
QImage rendered(const QString& pdf) {
    const QString prefix = pdf + "-render";
    run_tool("pdftoppm",
             {"-r", "144", "-gray", "-cropbox", "-f", "1", "-l", "1", "-singlefile", pdf, prefix});
    return QImage(prefix + ".pgm").convertToFormat(QImage::Format_Grayscale8);
}

QRect pixels_of(const QRectF& points) {
    return QRect(QPoint(int(points.left() * 2), int(points.top() * 2)),
                 QPoint(int(points.right() * 2), int(points.bottom() * 2)));
}

int dark_pixels(const QImage& image, const QRect& area) {
    int dark = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 160;
    return dark;
}

QRect dark_extent(const QImage& with, const QImage& without, const QRect& area) {
    QRect extent;
    const QRect inside = area.intersected(with.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(with.pixel(x, y)) < 160 && qGray(without.pixel(x, y)) >= 160)
                extent |= QRect(x, y, 1, 1);
    return extent;
}

} // namespace

class LabelCoverTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString src() const { return dir.filePath("Akte"); }
    QString in(const QString& name) const { return QDir(src()).filePath(name); }
    QString copy(const QString& name) const { return QDir(src()).filePath("PDF_Ausgabe/" + name); }
    QString work(const QString& name) const { return dir.filePath(name); }

    // One A4 page set by groff's PDF output.
    void groff(const QString& troff, const QString& out) {
        write_file(work("page.tr"), ".pl 29.7c\n.ll 17c\n.po 2c\n" + troff.toUtf8());
        const ToolRun run = run_tool("groff", {"-Tpdf", "-mpdfmark", "-P-pa4", work("page.tr")});
        QCOMPARE(run.exit_code, 0);
        write_file(out, run.out);
    }

    // A scan: the groff page on greyish paper rendered by poppler and put on an A4 page
    // as one image by img2pdf.
    void scan(const QString& troff, const QString& out) {
        groff(".defcolor paper rgb 0.87 0.87 0.85\n\\M[paper]\\D'P 19c 0 0 29.7c -19c 0'\n" + troff,
              work("scan-source.pdf"));
        QCOMPARE(run_tool("pdftoppm", {"-r", "100", "-gray", "-png", "-singlefile",
                                       work("scan-source.pdf"), work("scan")})
                     .exit_code,
                 0);
        QCOMPARE(run_tool("img2pdf", {"--pagesize", "A4", "-o", out, work("scan.png")}).exit_code,
                 0);
    }

    const QString footer_page =
        "Kaufvertrag zwischen den Parteien.\n.sp |28.2c\n.ad r\nVertrag unter\n"
        ".pdfhref W -D https://gericht.example/akte -- Aktenzeichen\n.br\n";
    const QString clean_page =
        "Kaufvertrag zwischen den Parteien.\n.sp |27.2c\n.ce\nSeite 1 von 1\n";

    // The files of the set and the hints the check gives them, in list order.
    const QStringList set = {"sauber.pdf",  "fusszeile.pdf",   "scan.pdf",  "scan_sauber.pdf",
                             "gedreht.pdf", "beschnitten.pdf", "weiss.pdf", "mehrseitig.pdf"};
    const QStringList covered_in_set = {"fusszeile.pdf", "scan.pdf", "gedreht.pdf",
                                        "beschnitten.pdf"};

  private slots:
    void initTestCase() {
        if (!readers_available())
            QSKIP("poppler-utils and qpdf are needed to read files back");
        for (const char* tool : {"groff", "img2pdf", "pdftoppm"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                QSKIP("groff, img2pdf and pdftoppm make the pages of this test");
        QVERIFY(dir.isValid());
        QDir().mkpath(src());

        groff(clean_page, in("sauber.pdf"));
        // Its link text lies under the label.
        groff(footer_page, in("fusszeile.pdf"));
        // Dark type at the bottom, under the page number; grey paper under the label.
        scan(".sp |2c\nBescheid vom 3. Mai 2024\n.sp |28.2c\n.ce\nAktenzeichen 12 O 345/24 Seite "
             "1\n",
             in("scan.pdf"));
        scan(".sp |2c\nBescheid vom 3. Mai 2024\n", in("scan_sauber.pdf"));
        // Turned by a quarter: what groff set at the top right shows at the bottom right.
        groff(".ll 18.5c\n.sp |1c\n.ad r\nEingang 12. Mai 2024 Blatt 7\n", work("gedreht.pdf"));
        QCOMPARE(
            run_tool("qpdf", {"--rotate=+90", work("gedreht.pdf"), in("gedreht.pdf")}).exit_code,
            0);
        // The footer sits clear of the page number until the crop box takes 15 points off
        // the bottom, which brings the page number up onto it.
        groff("Kaufvertrag.\n.sp |27.8c\n.ce\nSeite 1 von 1\n", work("beschnitten.pdf"));
        change_first_page(work("beschnitten.pdf"), in("beschnitten.pdf"), [](QJsonObject& page) {
            page["/CropBox"] = QJsonArray{0, 15, 595, 842};
        });
        // Under both labels: a page-wide white fill, invisible text, white text, and text
        // a clip path cuts away.
        fixture::Page hidden = text_page("Inhalt");
        hidden.content = "q 1 g 0 0 595.28 841.89 re f Q\n"
                         "BT 3 Tr /F1 12 Tf 280 30 Td (unsichtbar) Tj ET\n"
                         "BT 1 g /F1 12 Tf 520 30 Td (weiss) Tj ET\n"
                         "q 0 200 595 100 re W n BT 0 g /F1 12 Tf 500 28 Td (weg) Tj ET Q\n" +
                         hidden.content;
        write_fixture(in("weiss.pdf"), one_page(hidden));
        QCOMPARE(run_tool("qpdf", {"--empty", "--pages", in("sauber.pdf"), in("fusszeile.pdf"),
                                   in("fusszeile.pdf"), in("sauber.pdf"), in("fusszeile.pdf"), "--",
                                   in("mehrseitig.pdf")})
                     .exit_code,
                 0);
    }

    // Where the attachment label or the page number would cover what a reader sees, the
    // run names the pages; the engine call the preview uses finds the same pages.
    void finds_content_under_labels() {
        const NumberingOptions options = numbering_of(label_settings());
        BatchResult result = run_batch({src(), set, options});
        QVERIFY2(error_lines(result).isEmpty(), qPrintable(error_lines(result).join('\n')));
        QStringList expected;
        for (const QString& name : covered_in_set)
            expected << name + ": Die Beschriftung überdeckt Inhalt auf Seite 1.";
        expected << "mehrseitig.pdf: Die Beschriftung überdeckt Inhalt auf Seite 2–3, 5.";
        QCOMPARE(cover_hints_of(result.hints), expected);

        long long pages_before = 0;
        for (int idx = 0; idx < set.size(); ++idx) {
            const FileSurvey survey =
                survey_file({in(set[idx]).toStdString()}, options, idx, pages_before);
            const std::vector<int> pages = set[idx] == "mehrseitig.pdf" ? std::vector<int>{1, 2, 4}
                                           : covered_in_set.contains(set[idx]) ? std::vector<int>{0}
                                                                               : std::vector<int>{};
            QVERIFY2(survey.covered_pages == pages, qPrintable(set[idx]));
            QCOMPARE(survey.content_scale, 1.0);
            pages_before += poppler_page_count(in(set[idx]));
        }

        result = run_batch({src(), set, numbering_of(label_settings({{"check_overlap", false}}))});
        QVERIFY(cover_hints_of(result.hints).isEmpty());
    }

    // Shrinking frees each label of every covered file: the copy without its labels shows
    // nothing where they stand, every word of the page is still there, moved and shrunk
    // alike towards the top, its link with it; the page keeps its size and rotation.
    void shrinking_makes_room_and_keeps_everything() {
        const QStringList files = covered_in_set + QStringList{"sauber.pdf"};
        BatchResult result = run_batch({src(), files, numbering_of(label_settings())});
        QVERIFY(QDir().rename(QDir(src()).filePath("PDF_Ausgabe"), work("unshrunk")));
        result =
            run_batch({src(), files, numbering_of(label_settings({{"shrink_content", true}}))});
        QVERIFY2(error_lines(result).isEmpty(), qPrintable(error_lines(result).join('\n')));
        const QStringList hints = cover_hints_of(result.hints);
        QCOMPARE(hints.size(), covered_in_set.size()); // none for the clean page
        for (int i = 0; i < covered_in_set.size(); ++i) {
            const QString& name = covered_in_set[i];
            const QRegularExpressionMatch shrunk =
                QRegularExpression("^" + QRegularExpression::escape(name) +
                                   ": Seiteninhalt auf (\\d+) % verkleinert\\.$")
                    .match(hints[i]);
            QVERIFY2(shrunk.hasMatch(), qPrintable(hints[i]));
            const double scale = shrunk.captured(1).toInt() / 100.0;
            QVERIFY(scale >= 0.8 && scale < 1);
            qInfo("%s: %d %%", qPrintable(name), shrunk.captured(1).toInt());
            QCOMPARE(geometry(copy(name)), geometry(in(name)));

            // Each word where the shrink towards the top middle puts it; the rest is label.
            const double middle = displayed_width(in(name)) / 2;
            QList<Word> left = words_on_page(copy(name), 0);
            for (const Word& word : words_on_page(in(name), 0)) {
                const QRectF expected(
                    QPointF(middle + (word.box.left() - middle) * scale, word.box.top() * scale),
                    word.box.size() * scale);
                const auto found = std::find_if(left.begin(), left.end(), [&](const Word& w) {
                    return w.text == word.text && qAbs(w.box.left() - expected.left()) < 0.3 &&
                           qAbs(w.box.top() - expected.top()) < 0.3 &&
                           qAbs(w.box.right() - expected.right()) < 0.3;
                });
                QVERIFY2(found != left.end(), qPrintable(name + ": " + word.text));
                left.erase(found);
            }
            QStringList label;
            for (const Word& w : left)
                label << w.text;
            label.sort();
            const QString number = QString::number(i + 1);
            QCOMPARE(label, (QStringList{number, number, "Anlage", "K"}));

            // Poppler draws the copy with and without the labels' stream: where a label's
            // glyphs are, the page itself leaves the paper blank, and so it did not before.
            change_first_page(copy(name), work("ohne.pdf"), [](QJsonObject& page) {
                QJsonArray contents = page["/Contents"].toArray();
                contents.removeLast();
                page["/Contents"] = contents;
            });
            const QImage with = rendered(copy(name));
            const QImage without = rendered(work("ohne.pdf"));
            int covered_before = 0;
            for (const Word& w : left) {
                const QRect glyphs =
                    dark_extent(with, without, pixels_of(w.box.adjusted(-2, -2, 2, 2)));
                QVERIFY(!glyphs.isEmpty());
                const QRect around = glyphs.adjusted(-2, -2, 2, 2); // 1 point
                QCOMPARE(dark_pixels(without, around), 0);
                const QString before = work("unshrunk/" + name);
                change_first_page(before, work("ohne-vorher.pdf"), [](QJsonObject& page) {
                    QJsonArray contents = page["/Contents"].toArray();
                    contents.removeLast();
                    page["/Contents"] = contents;
                });
                covered_before += dark_pixels(rendered(work("ohne-vorher.pdf")), around);
            }
            QVERIFY2(covered_before > 0, qPrintable(name));
        }

        // The link still lies on its text.
        const QRectF text = box_of(words_on_page(copy("fusszeile.pdf"), 0), "Aktenzeichen");
        const QList<QJsonObject> links = qpdf_objects(copy("fusszeile.pdf")).annotations(0);
        QCOMPARE(links.size(), 1);
        const QJsonArray r = links[0]["/Rect"].toArray();
        const QRectF link(QPointF(r[0].toDouble(), 842 - r[3].toDouble()),
                          QPointF(r[2].toDouble(), 842 - r[1].toDouble()));
        QVERIFY2(link.contains(text.center()) && link.width() < text.width() * 1.2,
                 qPrintable(QString("%1 %2 %3 %4")
                                .arg(link.left())
                                .arg(link.top())
                                .arg(link.right())
                                .arg(link.bottom())));
    }

    // A label placed in the body of a page full of text: no scale down to 80 % frees it,
    // so the file keeps its content as it is and the hint says why.
    void too_little_room_leaves_the_page_alone() {
        fixture::Page full;
        const std::vector<std::string> lines(55, "Zeile mit Text quer über die ganze Seite");
        full.content = fixture::text_content(lines, 40, 800, 14, 14.5);
        write_fixture(in("voll.pdf"), one_page(full));
        const BatchResult result =
            run_batch({src(),
                       {"voll.pdf"},
                       numbering_of(label_settings({{"shrink_content", true},
                                                    {"position", "Unten mittig"},
                                                    {"page_numbering", false},
                                                    {"margin_y", 70 * millimetre}}))});
        QCOMPARE(cover_hints_of(result.hints),
                 QStringList{"voll.pdf: Die Beschriftung überdeckt Inhalt auf Seite 1. Der Inhalt "
                             "bleibt unverkleinert, denn er müsste dafür auf weniger als 80 % "
                             "schrumpfen."});
        const QList<Word> before = words_on_page(in("voll.pdf"), 0);
        const QList<Word> after = words_on_page(copy("voll.pdf"), 0);
        QCOMPARE(after.size(), before.size() + 3); // and "Anlage K 1"
        for (const Word& word : before)
            QVERIFY(std::any_of(after.begin(), after.end(), [&](const Word& w) {
                return w.text == word.text && near(w.box.left(), word.box.left()) &&
                       near(w.box.top(), word.box.top());
            }));
    }

    // A form field moves with the content: its rectangle, and so its appearance, is the
    // original one shrunk like the text.
    void form_fields_move_with_the_content() {
        fixture::Document doc = one_page(text_page("Antrag"));
        doc.form_field = fixture::FormField{"Aktenzeichen", "12 O 345/24"};
        write_fixture(in("formular.pdf"), doc);
        // The label's glyphs on the field's value, at the page's left.
        const BatchResult result =
            run_batch({src(),
                       {"formular.pdf"},
                       numbering_of(label_settings({{"shrink_content", true},
                                                    {"position", "Unten links"},
                                                    {"page_numbering", false},
                                                    {"margin_x", 80.0},
                                                    {"margin_y", 130.0}}))});
        const QStringList hints = cover_hints_of(result.hints);
        QCOMPARE(hints.size(), 1);
        const double scale =
            QRegularExpression("(\\d+) %").match(hints[0]).captured(1).toInt() / 100.0;
        QVERIFY2(scale < 1, qPrintable(hints[0]));
        const QJsonArray before =
            qpdf_objects(in("formular.pdf")).annotations(0)[0]["/Rect"].toArray();
        const QJsonArray after =
            qpdf_objects(copy("formular.pdf")).annotations(0)[0]["/Rect"].toArray();
        // Towards the top middle of the page, in PDF's upward coordinates.
        const auto moved = [&](int i) {
            const double v = before[i].toDouble();
            return i % 2 == 0 ? 297.64 + (v - 297.64) * scale : 841.89 - (841.89 - v) * scale;
        };
        for (int i = 0; i < 4; ++i)
            QVERIFY2(qAbs(after[i].toDouble() - moved(i)) < 0.01, qPrintable(QString::number(i)));
        QVERIFY(text_on_page(copy("formular.pdf"), 0).contains("12 O 345/24"));
    }

    // A long file is checked on two threads, each with its own copy of the file; the
    // survey still names every covered page, whichever thread took it.
    void long_file_survey_finds_every_covered_page() {
        QStringList args = {"--empty", "--pages"};
        std::vector<int> expected;
        for (int i = 0; i < 230; ++i) {
            const bool covered = i % 7 == 3 || i == 229;
            args << in(covered ? "fusszeile.pdf" : "sauber.pdf");
            if (covered)
                expected.push_back(i);
        }
        args << "--" << in("lang.pdf");
        QCOMPARE(run_tool("qpdf", args).exit_code, 0);
        const FileSurvey survey =
            survey_file({in("lang.pdf").toStdString()}, numbering_of(label_settings()), 0, 0);
        QCOMPARE(survey.covered_pages, expected);
    }

    // The preview's engine call renders a page as the run writes it and marks the labels
    // over content; with the file's scale from the survey, the page is shrunk as in the
    // copy and nothing is marked.
    void preview_shows_the_page_as_the_run_writes_it() {
        const NumberingOptions check = numbering_of(label_settings());
        const std::string footer = in("fusszeile.pdf").toStdString();
        auto rendered_page = render_stamped_page({footer, &check, 0, 0, 0});
        const auto* image = std::get_if<PageImage>(&rendered_page);
        QVERIFY(image);
        QCOMPARE(image->covering_labels.size(), std::size_t(1));
        run_batch({src(), {"fusszeile.pdf"}, check});
        // The label's glyph outlines within poppler's boxes of its words, at two pixels a
        // point.
        const QList<Word> words = words_on_page(copy("fusszeile.pdf"), 0);
        const QRectF anlage = box_of(words, "Anlage");
        QRectF label = anlage;
        for (const Word& word : words)
            if (word.box.left() > anlage.left() && qAbs(word.box.top() - anlage.top()) < 1)
                label |= word.box;
        const PixelRect& box = image->covering_labels[0];
        QVERIFY(qAbs(box.left - 2 * anlage.left()) < 3);
        QVERIFY(box.right <= 2 * label.right() + 2 && box.right > 2 * label.right() - 8);
        QVERIFY(box.top > 2 * label.top() && box.bottom <= 2 * label.bottom() + 2);

        const NumberingOptions shrink = numbering_of(label_settings({{"shrink_content", true}}));
        const FileSurvey survey = survey_file({footer}, shrink, 0, 0);
        QCOMPARE(survey.covered_pages, std::vector<int>{0});
        QVERIFY(survey.content_scale < 1);
        StampedPageRequest request{footer, &shrink, 0, 0, 0};
        request.content_scale = survey.content_scale;
        rendered_page = render_stamped_page(request);
        image = std::get_if<PageImage>(&rendered_page);
        QVERIFY(image);
        QVERIFY(image->covering_labels.empty());
        run_batch({src(), {"fusszeile.pdf"}, shrink});
        PdfDocument written = open_pdf(copy("fusszeile.pdf").toStdString());
        PdfPage page = page_at(written, 0);
        const QImage expected = render(page).convertToFormat(QImage::Format_RGB888);
        const QImage shown(image->samples.data(), image->width, image->height, image->stride,
                           QImage::Format_RGB888);
        QCOMPARE(shown.size(), expected.size());
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                differing += qAbs(qGray(shown.pixel(x, y)) - qGray(expected.pixel(x, y))) > 16;
        QVERIFY2(differing < 20, qPrintable(QString::number(differing)));

        const std::string clean = in("sauber.pdf").toStdString();
        rendered_page = render_stamped_page({clean, &check, 0, 0, 0});
        QVERIFY(std::get<PageImage>(rendered_page).covering_labels.empty());
    }

    // A numbered copy numbered again with shrinking on: the preview's surveys, which the
    // window's run takes over, see it without its earlier label as the run does, so they
    // find no covered page, and the window's run writes the copy the run alone writes.
    void earlier_labels_are_no_content_to_the_preview() {
        const NumberingOptions shrink = numbering_of(label_settings({{"shrink_content", true}}));
        const QString again = work("wieder");
        QDir().mkpath(again);
        run_batch({src(), {"sauber.pdf"}, shrink});
        QVERIFY(QFile::copy(copy("sauber.pdf"), QDir(again).filePath("sauber.pdf")));
        const auto surveys = std::make_shared<FileSurveys>(
            again, QStringList{"sauber.pdf"}, QHash<QString, QString>(),
            std::make_shared<const NumberingOptions>(shrink));
        const std::optional<FileSurvey> previewed = surveys->of(0, 0);
        QVERIFY(previewed);
        QCOMPARE(previewed->covered_pages, std::vector<int>{});
        QCOMPARE(previewed->content_scale, 1.0);

        const QString out = QDir(again).filePath("PDF_Ausgabe/sauber.pdf");
        QVERIFY(all_written(run_batch({again, {"sauber.pdf"}, shrink})));
        const QList<Word> alone = words_on_page(out, 0);
        BatchCallbacks reusing;
        reusing.made_surveys = [surveys](int idx, long long pages_before) {
            return surveys->made(idx, pages_before);
        };
        QVERIFY(all_written(run_batch({again, {"sauber.pdf"}, shrink}, reusing)));
        const QList<Word> window = words_on_page(out, 0);
        QVERIFY(!alone.isEmpty());
        QCOMPARE(window.size(), alone.size());
        QCOMPARE(window[0].box, alone[0].box);
    }

    // Scales are whole percent from 100 down to 80; an area lands in a label's box for the
    // scales that carry it there, towards the anchor.
    void scales_that_carry_content_under_a_label_data() {
        QTest::addColumn<QRectF>("spot");
        QTest::addColumn<int>("first_percent"); // the largest scale that lands it in the box
        QTest::addColumn<int>("last_percent");  // the smallest; 0: none
        // A label box from y 800 to 812 on a page shrinking towards the top middle (300, 0).
        QTest::newRow("in the box, moved out by shrinking") << QRectF(290, 805, 4, 2) << 100 << 100;
        QTest::newRow("below, carried up into it") << QRectF(290, 830, 4, 2) << 97 << 97;
        QTest::newRow("above, never") << QRectF(290, 700, 4, 2) << 0 << 0;
        QTest::newRow("beside, never") << QRectF(380, 805, 4, 2) << 0 << 0;
        QTest::newRow("right and below, carried in and up") << QRectF(385, 850, 4, 2) << 94 << 94;
    }
    void scales_that_carry_content_under_a_label() {
        QFETCH(QRectF, spot);
        QFETCH(int, first_percent);
        QFETCH(int, last_percent);
        const PdfRect box{290, 800, 380, 812};
        const ScaleSet landing = scales_landing(
            {spot.left(), spot.top(), spot.right(), spot.bottom()}, box, {300, 0}, percent_steps);
        int first = 0, last = 0;
        for (int step = 0; step < percent_steps; ++step) {
            if (landing & (ScaleSet(1) << step)) {
                first = first ? first : 100 - step;
                last = 100 - step;
            }
        }
        QCOMPARE(first, first_percent);
        QCOMPARE(last, last_percent);
        QCOMPARE(largest_free_percent(landing, percent_steps).value_or(0),
                 first_percent == 100 ? last_percent - 1 : 100);
    }
};

QTEST_GUILESS_MAIN(LabelCoverTest)
#include "label_cover_test.moc"
