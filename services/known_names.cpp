/*
 * Collects names and replaces them in texts. The add methods fill three sets under the mutex and
 * have rebuild() compile them into a new, unchanging Patterns object. replace_in() takes a shared
 * pointer to the current one under the lock and then works without it, so a long text holds up
 * nobody. It replaces paths first, then file names, then single names, as each smaller kind is
 * contained in the larger.
 */
#include "services/known_names.h"

#include <QDir>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <vector>

namespace lumarek {

namespace {

// Shorter folder names and stems are words of every text ("AG", "01"), not names.
constexpr qsizetype shortest_name = 3;

QString json_escaped(const QString& text, bool ascii) {
    const std::string quoted = nlohmann::json(text.toStdString())
                                   .dump(-1, ' ', ascii, nlohmann::json::error_handler_t::replace);
    return QString::fromStdString(quoted.substr(1, quoted.size() - 2));
}

// Characters in `kept` stay as they are: "a b/c" gives "a%20b/c" when "/" is kept and "a%20b%2Fc"
// when nothing is.
QString percent_encoded(const QString& text, const QByteArray& kept) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, kept));
}

// Every way the name may be written where it turns up in a message.
QStringList spellings(const QString& name) {
    QStringList forms{name};
    if (name.contains(u'/') || name.contains(u'\\'))
        forms << QString(name).replace(u'/', u'\\') << QString(name).replace(u'\\', u'/');
    // Loops over a copy, since appending to the list being iterated would invalidate its
    // iterators. Both normal forms are needed because "ü" may be one code point or two, which a
    // regular expression does not treat as equal.
    for (const QString& form : QStringList(forms))
        forms << form.normalized(QString::NormalizationForm_C)
              << form.normalized(QString::NormalizationForm_D);
    QStringList all;
    for (const QString& form : forms) {
        all << form << json_escaped(form, true) << json_escaped(form, false)
            << percent_encoded(form, "/") << percent_encoded(form, {})
            << percent_encoded(form, "/").replace(QStringLiteral("%20"), QStringLiteral("+"))
            << QString(form).replace(u' ', QStringLiteral("\\ ")) << form.toHtmlEscaped();
    }
    all.removeDuplicates();
    // An empty alternative would match without consuming anything and scatter placeholders through
    // the text.
    all.removeAll(QString());
    return all;
}

// One alternative for each spelling, longer first so that a path wins over its parent; a
// name counts only where no letter or digit continues it.
QRegularExpression pattern_for(const std::set<QString>& names) {
    QStringList alternatives;
    for (const QString& name : names)
        alternatives << spellings(name);
    alternatives.removeDuplicates();
    // An empty pattern stands for "no names"; replaced() and replace_in() test for it and skip the
    // step.
    if (alternatives.isEmpty())
        return {};
    // The engine takes the first alternative that fits, not the longest, so the order decides.
    std::stable_sort(alternatives.begin(), alternatives.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (QString& alternative : alternatives)
        alternative = QRegularExpression::escape(alternative);
    // "Akte" matches in "Akte_1", as "_" is neither letter nor digit, but not in "Akten".
    QRegularExpression pattern(
        QStringLiteral(R"((?<![\p{L}\p{N}])(?:%1)(?![\p{L}\p{N}]))").arg(alternatives.join(u'|')),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    pattern.optimize();
    return pattern;
}

QString replaced(QString text, const QRegularExpression& pattern, const QString& by) {
    if (pattern.pattern().isEmpty())
        return text;
    return text.replace(pattern, by);
}

QStringList folder_names(const QString& path) {
    return QDir::fromNativeSeparators(path).split(u'/', Qt::SkipEmptyParts);
}

} // namespace

void KnownNames::add_folder(const QString& path) {
    if (path.isEmpty())
        return;
    const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const QString home = QDir::cleanPath(QDir::homePath());
    const QStringList parts = folder_names(folder);
    const bool below_home = folder.startsWith(home + u'/');
    // With the home "/home/u", the folder "/home/u/Akten/2024" starts at index 2 and adds "Akten"
    // and "2024". Outside the home only the first part is skipped, such as "mnt" or a drive. The
    // slash in the test above keeps "/home/u2" from counting as below "/home/u".
    const qsizetype first_own = below_home ? folder_names(home).size() : 1;
    std::lock_guard lock(mutex);
    // "/mnt/Akten/2024" adds itself and "/mnt/Akten", then stops at "/mnt": a path of a single
    // part is too general to replace.
    for (QString place = folder; folder_names(place).size() > 1;
         place = QDir::cleanPath(place + "/.."))
        paths.insert(place);
    for (qsizetype i = first_own; i < parts.size(); ++i)
        if (parts[i].size() >= shortest_name)
            names.insert(parts[i]);
    rebuild();
}

void KnownNames::add_place(const QString& path) {
    // Ignores a path of fewer than two parts, such as "/" or "/root".
    if (folder_names(path).size() < 2)
        return;
    std::lock_guard lock(mutex);
    paths.insert(QDir::cleanPath(QDir::fromNativeSeparators(path)));
    rebuild();
}

void KnownNames::add_files(const QStringList& file_names) {
    std::lock_guard lock(mutex);
    for (const QString& name : file_names) {
        if (name.isEmpty())
            continue;
        files.insert(name);
        // The dot's index is the length of the stem: "abc.pdf" also adds "abc", while "ab.pdf" (2)
        // and a name without a dot (-1) add the file name only.
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot >= shortest_name)
            names.insert(name.left(dot));
    }
    rebuild();
}

// Call with the mutex held. It makes a new object instead of changing the old one, which a running
// replace_in() may still be reading. All three patterns are compiled anew each time, so files are
// better added as one list than singly.
void KnownNames::rebuild() {
    patterns = std::make_shared<const Patterns>(
        Patterns{pattern_for(paths), pattern_for(files), pattern_for(names)});
}

QString KnownNames::replace_in(const QString& text) const {
    std::shared_ptr<const Patterns> current;
    {
        std::lock_guard lock(mutex);
        current = patterns;
    }
    // Nothing has been added yet.
    if (!current)
        return text;
    QString out = replaced(text, current->paths, QStringLiteral("[PFAD]"));
    // The file names' pattern holds PDFs and others alike: each match says which it was.
    if (!current->files.pattern().isEmpty()) {
        QString result;
        qsizetype last = 0;
        // The matches refer to positions in `out`, so the new text grows in `result` and `out`
        // stays untouched until the loop ends.
        for (auto it = current->files.globalMatch(out); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            result += out.mid(last, match.capturedStart() - last);
            result += match.captured().endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)
                          ? QStringLiteral("[PDF-DATEI]")
                          : QStringLiteral("[DATEI]");
            last = match.capturedEnd();
        }
        // Adds the text after the last match, or all of it when nothing matched, as `last` is then
        // still 0.
        out = result + out.mid(last);
    }
    // Comes last: replacing a stem earlier would turn "Rechnung.pdf" into "[NAME].pdf", which the
    // file pattern no longer finds.
    return replaced(out, current->names, QStringLiteral("[NAME]"));
}

} // namespace lumarek
