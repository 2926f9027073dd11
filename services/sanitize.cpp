#include "services/error_reporter.h"

#include "services/known_names.h"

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

// The endings of the files Lumarek reads and writes; its own files keep their names.
constexpr char file_ending[] = R"(\.(?:pdf|json|txt|log)(?![\p{L}\p{N}]))";
const QStringList own_files{QStringLiteral("settings.json"), QStringLiteral("error.log")};

QString file_placeholder(const QString& name) {
    return name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)
               ? QStringLiteral("[PDF-DATEI]")
               : QStringLiteral("[DATEI]");
}

// What the rules above left of a name: a quoted stretch that begins with a path they cut
// at a blank or ends in a file's ending, then any word that ends in one.
QString remove_remaining_names(const QString& text) {
    static const QRegularExpression quoted(
        QStringLiteral(R"((*LF)(„|“|"|‚|'|«|»)([^\n„“”"‚‘’'«»]+)(“|”|"|‘|’|'|»|«))"),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression word(
        QStringLiteral(R"((*LF)[^\s"'„“”‚‘’«»‹›()<>\[\]{}]+)") + file_ending,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression ends_in_file(
        QStringLiteral(R"((*LF)%1$)").arg(file_ending),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);

    QString result;
    qsizetype last = 0;
    for (auto it = quoted.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString inside = match.captured(2);
        QString replacement;
        if (inside.startsWith(QStringLiteral("[PFAD]")))
            replacement = QStringLiteral("[PFAD]");
        else if (inside.contains(ends_in_file) && !own_files.contains(inside, Qt::CaseInsensitive))
            replacement = file_placeholder(inside);
        else
            continue;
        result += text.mid(last, match.capturedStart(2) - last) + replacement;
        last = match.capturedEnd(2);
    }
    const QString unquoted = result + text.mid(last);

    result.clear();
    last = 0;
    for (auto it = word.globalMatch(unquoted); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (own_files.contains(match.captured(), Qt::CaseInsensitive))
            continue;
        result +=
            unquoted.mid(last, match.capturedStart() - last) + file_placeholder(match.captured());
        last = match.capturedEnd();
    }
    return result + unquoted.mid(last);
}

QString clean(const QString& value, const KnownNames* known) {
    const QString named = known ? known->replace_in(value) : value;
    const QString text =
        replace_all(named, QStringLiteral(R"((?:[A-Za-z]:\\|/)(?:[^\s:\n]+[/\\])+[^\s:\n]+)"),
                    QStringLiteral("[PFAD]"));
    return remove_remaining_names(replace_all(
        text, QStringLiteral(R"(^.*?\.pdf(?=\s*:))"), QStringLiteral("[PDF-DATEI]"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption));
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

// Cleans `value` with the names `known` holds, if any.
QString cleaned(const QString& value, const KnownNames* known) {
    // A long log is cleaned only as far as the part that is kept reaches, so that
    // reviewing it does not stall on months of records.
    for (qsizetype reach = 4 * max_code_points; reach < value.size(); reach *= 2) {
        const qsizetype cut = independent_line_start(value, reach);
        if (cut < 0)
            break;
        const QString head = clean(value.left(cut), known);
        const qsizetype kept = units_of_code_points(head, max_code_points);
        if (kept < head.size())
            return head.left(kept);
    }
    const QString text = clean(value, known);
    return text.left(units_of_code_points(text, max_code_points));
}

} // namespace

QString ErrorReporter::_sanitize(const QString& value) {
    return cleaned(value, nullptr);
}

QString ErrorReporter::sanitize(const QString& value) const {
    return cleaned(value, names.get());
}

QString ErrorReporter::_sanitize(const std::exception& error) {
    return _sanitize(QString::fromUtf8(error.what()));
}

} // namespace lumarek
