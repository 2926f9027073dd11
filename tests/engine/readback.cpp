/*
 * Runs command-line PDF tools and turns what they print into Qt values for tests to compare, and
 * builds the small documents those tests start from. Positions and text come from pdftotext's XML,
 * page counts, sizes and fonts from poppler's tables, and objects from qpdf's JSON. Nothing is
 * cached, so a file can be rewritten and read again under the same name. A tool that fails mostly
 * shows up as an empty result or -1, not as an error.
 */
#include "tests/engine/readback.h"

#include "tests/support/test_files.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace lumarek::testing {

namespace {

// Drops the exit code and appends standard error, so a failed tool's message reaches the caller's
// parser as ordinary text.
QString output_of(const QString& program, const QStringList& args) {
    const ToolRun run = run_tool(program, args);
    return QString::fromUtf8(run.out + run.err);
}

} // namespace

bool readers_available() {
    for (const char* tool : {"pdftotext", "pdfinfo", "pdffonts", "qpdf"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return false;
    return true;
}

QList<Word> words_on_page(const QString& pdf, int page) {
    // Pages count from 0 here and from 1 in pdftotext: page 0 becomes "-f 1 -l 1".
    const QString number = QString::number(page + 1);
    QXmlStreamReader xml(
        output_of("pdftotext", {"-bbox", "-cropbox", "-f", number, "-l", number, pdf, "-"}));
    QList<Word> words;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"word")
            continue;
        // Taken before readElementText(), which moves the reader on to the end tag, where the
        // attributes are gone.
        const auto a = xml.attributes();
        const QPointF top_left(a.value("xMin").toDouble(), a.value("yMin").toDouble());
        const QPointF bottom_right(a.value("xMax").toDouble(), a.value("yMax").toDouble());
        words.push_back({xml.readElementText(), QRectF(top_left, bottom_right)});
    }
    return words;
}

QString text_on_page(const QString& pdf, int page) {
    QStringList texts;
    for (const Word& word : words_on_page(pdf, page))
        texts << word.text;
    return texts.join(' ');
}

QRectF box_of(const QList<Word>& words, const QString& text) {
    // The first match wins, so a label's text must not occur earlier in the page's own content.
    for (const Word& word : words)
        if (word.text == text)
            return word.box;
    return {};
}

int poppler_page_count(const QString& pdf) {
    for (const QString& line : output_of("pdfinfo", {pdf}).split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

QList<QSizeF> poppler_page_sizes(const QString& pdf) {
    // With -l, pdfinfo prints a line per page, such as "Page    1 size: 595.28 x 841.89 pts".
    static const QRegularExpression size(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)");
    const QString info = output_of("pdfinfo", {"-l", "9999", pdf});
    QList<QSizeF> sizes;
    for (auto it = size.globalMatch(info); it.hasNext();) {
        const auto match = it.next();
        sizes << QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble());
    }
    return sizes;
}

QStringList font_rows(const QString& pdf) {
    QStringList rows = output_of("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts);
    return rows.mid(2);
}

QString qpdf_problems(const QString& pdf) {
    const ToolRun run = run_tool("qpdf", {"--check", pdf});
    // Warnings alone make qpdf exit with 3, so they count as problems too.
    return run.exit_code == 0 ? QString() : QString::fromUtf8(run.out + run.err);
}

QJsonObject PdfObjects::dict(const QString& reference) const {
    // A stream's dictionary lies one level deeper than a plain object's. An unknown reference
    // gives an empty object.
    const QJsonObject entry = objects["obj:" + reference].toObject();
    return entry.contains("stream") ? entry["stream"]["dict"].toObject()
                                    : entry["value"].toObject();
}

QList<QJsonObject> PdfObjects::annotations(int page) const {
    QList<QJsonObject> found;
    // An annotation is either a reference to look up or a dictionary written in place.
    for (const QJsonValue& annot : dict(pages[page])["/Annots"].toArray())
        found << (annot.isString() ? dict(annot.toString()) : annot.toObject());
    return found;
}

PdfObjects qpdf_objects(const QString& pdf) {
    const QJsonObject json =
        QJsonDocument::fromJson(run_tool("qpdf", {"--json", pdf}).out).object();
    PdfObjects result;
    for (const QJsonValue& page : json["pages"].toArray())
        result.pages << page["object"].toString();
    result.objects = json["qpdf"][1].toObject();
    return result;
}

void write_fixture(const QString& path, const fixture::Document& doc) {
    fixture::write_pdf(path.toStdString(), doc);
}

fixture::Document one_page(fixture::Page page) {
    fixture::Document doc;
    doc.pages.push_back(std::move(page));
    return doc;
}

fixture::Page text_page(const QString& text) {
    fixture::Page page;
    // The baseline starts 700 points above the origin, about 142 below the top of an A4 page. The
    // closing newline lets tests append operators.
    page.content =
        "BT /F1 12 Tf 100 700 Td " + fixture::winansi_literal(text.toStdString()) + " Tj ET\n";
    return page;
}

QImage render(PdfPage& page) {
    const std::vector<unsigned char> png = render_png(page);
    return QImage::fromData(png.data(), int(png.size()), "PNG");
}

QPointF red_mark(const QImage& page) {
    double x = 0, y = 0;
    int count = 0;
    for (int row = 0; row < page.height(); ++row)
        for (int col = 0; col < page.width(); ++col)
            if (const QColor c = page.pixelColor(col, row);
                c.red() > 200 && c.green() < 80 && c.blue() < 80) {
                x += col;
                y += row;
                ++count;
            }
    // Also the way out for a null image, before the division by count.
    if (count == 0)
        return {-1, -1};
    // The mean column divided by the width: a mean of 10 on a page 100 pixels wide gives 0.1.
    return {x / count / page.width(), y / count / page.height()};
}

} // namespace lumarek::testing
