#pragma once

// Reads stamped files back with readers other than our own writer: poppler's command-line
// tools for text positions, page counts and fonts, qpdf for the file's structure.

#include "engine/pdf/pdf_document.h"
#include "tests/support/fixture_pdf.h"

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace lumarek::testing {

struct Word {
    QString text;
    QRectF box; // points, origin top left of the page as displayed
};

// True when pdftotext, pdfinfo, pdffonts and qpdf are installed.
bool readers_available();

// The words of one page (index from 0) with their boxes, as poppler lays them out.
QList<Word> words_on_page(const QString& pdf, int page);
// All words of the page joined by blanks.
QString text_on_page(const QString& pdf, int page);
// The word's box, or an empty rect when the page has no such word.
QRectF box_of(const QList<Word>& words, const QString& text);
// Positions read back agree when they differ by less than this many points.
inline bool near(double a, double b) {
    return qAbs(a - b) < 0.05;
}
int poppler_page_count(const QString& pdf);
// Each page's width and height in points, as pdfinfo reads them.
QList<QSizeF> poppler_page_sizes(const QString& pdf);
// pdffonts' table rows (the two header lines dropped).
QStringList font_rows(const QString& pdf);
// qpdf --check: empty when the file is clean, otherwise what qpdf said.
QString qpdf_problems(const QString& pdf);

// qpdf's view of the file's objects, for what poppler does not show: each page's object
// ("N 0 R") and its annotations' dictionaries.
struct PdfObjects {
    QStringList pages;
    QJsonObject objects; // "obj:N 0 R" -> {"value": …} or {"stream": {"dict": …}}
    QJsonObject dict(const QString& reference) const;
    QList<QJsonObject> annotations(int page) const;
};
PdfObjects qpdf_objects(const QString& pdf);

void write_fixture(const QString& path, const fixture::Document& doc);
fixture::Document one_page(fixture::Page page);
// A page that shows `text` in Helvetica 12 at the top left of its MediaBox.
fixture::Page text_page(const QString& text = "Inhalt");

QImage render(PdfPage& page);
// Where the red mark of a test picture lies on a rendered page: its centre, from 0 to 1
// across and down; (-1, -1) without one.
QPointF red_mark(const QImage& page);

} // namespace lumarek::testing
