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

// Cuts after whole code points: a surrogate pair is never split.
QString first_code_points(const QString& text, qsizetype count) {
    qsizetype i = 0;
    for (qsizetype seen = 0; i < text.size() && seen < count; ++seen) {
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        i += pair ? 2 : 1;
    }
    return text.left(i);
}

} // namespace

QString ErrorReporter::_sanitize(const QString& value) {
    QString text =
        replace_all(value, QStringLiteral(R"((?:[A-Za-z]:\\|/)(?:[^\s:\n]+[/\\])+[^\s:\n]+)"),
                    QStringLiteral("[PFAD]"));
    text = replace_all(text, QStringLiteral(R"(^.*?\.pdf(?=\s*:))"), QStringLiteral("[PDF-DATEI]"),
                       QRegularExpression::CaseInsensitiveOption |
                           QRegularExpression::MultilineOption);
    return first_code_points(text, max_code_points);
}

QString ErrorReporter::_sanitize(const std::exception& error) {
    return _sanitize(QString::fromUtf8(error.what()));
}

} // namespace lumarek
