#include "services/error_reporter.h"

#include <QRegularExpression>

namespace lumarek {

namespace {

constexpr qsizetype max_code_points = 12000;

// (*LF): only a line feed ends a line, whatever the engine was built with; Unicode
// properties make \s match whitespace in the Unicode sense.
QString replace_all(QString text, const QString& pattern, const QString& replacement,
                    QRegularExpression::PatternOptions options = {}) {
    const QRegularExpression expression(QStringLiteral("(*LF)") + pattern,
                                        options | QRegularExpression::UseUnicodePropertiesOption);
    return text.replace(expression, replacement);
}

QString clean(const QString& value) {
    const QString text =
        replace_all(value, QStringLiteral(R"((?:[A-Za-z]:\\|/)(?:[^\s:\n]+[/\\])+[^\s:\n]+)"),
                    QStringLiteral("[PFAD]"));
    return replace_all(text, QStringLiteral(R"(^.*?\.pdf(?=\s*:))"), QStringLiteral("[PDF-DATEI]"),
                       QRegularExpression::CaseInsensitiveOption |
                           QRegularExpression::MultilineOption);
}

// The length in UTF-16 units of the first `count` code points: a surrogate pair is never
// split.
qsizetype units_of_code_points(const QString& text, qsizetype count) {
    qsizetype i = 0;
    for (qsizetype seen = 0; i < text.size() && seen < count; ++seen) {
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        i += pair ? 2 : 1;
    }
    return i;
}

// No replacement crosses a line feed; only the look-ahead after a PDF name runs on over
// whitespace to a colon. A line start whose first character is a letter or digit
// therefore divides the text into parts that clean alike alone and together. Returns
// the first such start at or after `from`, or -1.
qsizetype independent_line_start(const QString& text, qsizetype from) {
    for (qsizetype p = text.indexOf(u'\n', from - 1); p >= 0 && p + 1 < text.size();
         p = text.indexOf(u'\n', p + 1)) {
        if (text[p + 1].isLetterOrNumber())
            return p + 1;
    }
    return -1;
}

} // namespace

QString ErrorReporter::_sanitize(const QString& value) {
    // A long log is cleaned only as far as the part that is kept reaches, so that
    // reviewing it does not stall on months of records.
    for (qsizetype reach = 4 * max_code_points; reach < value.size(); reach *= 2) {
        const qsizetype cut = independent_line_start(value, reach);
        if (cut < 0)
            break;
        const QString head = clean(value.left(cut));
        const qsizetype kept = units_of_code_points(head, max_code_points);
        if (kept < head.size())
            return head.left(kept);
    }
    const QString text = clean(value);
    return text.left(units_of_code_points(text, max_code_points));
}

QString ErrorReporter::_sanitize(const std::exception& error) {
    return _sanitize(QString::fromUtf8(error.what()));
}

} // namespace lumarek
