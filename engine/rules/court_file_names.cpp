/*
 * Builds the names under which copies are filed, and lists in German what the mailbox would refuse
 * about a given name. A new name is a label, made of the cleaned prefix and the padded number,
 * followed by the cleaned source name. Both uses rest on the same character test, but the builder
 * replaces what fails it while the check only reports it. Characters are tested as whole code
 * points, so one outside the 16-bit range is replaced or reported once, not twice.
 */
#include "engine/rules/court_file_names.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <QSet>

#include <algorithm>
#include <memory>

namespace lumarek {

namespace {

const QString extension = QStringLiteral(".pdf");

bool allowed(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == U'Ä' || c == U'Ö' || c == U'Ü' || c == U'ä' || c == U'ö' || c == U'ü' ||
           c == U'ß';
}

// Empty text fails too, so a character that transliterates to nothing becomes "_" instead of
// vanishing.
bool plain_letters(const QString& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    });
}

// A letter with a plain Latin counterpart (é → e, ł → l, æ → ae), else nothing. ICU's
// transliterators are not to be shared between threads.
QString latin_letters(char32_t c) {
    // Made on a thread's first call and kept. If ICU cannot create it, the pointer stays null for
    // that thread and accented letters outside the accepted set become "_".
    thread_local std::unique_ptr<icu::Transliterator> to_ascii = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance("Latin-ASCII", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    if (!to_ascii)
        return {};
    icu::UnicodeString text{UChar32(c)};
    to_ascii->transliterate(text);
    const QString result = QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
    // A character that ICU leaves unchanged, or turns into digits or punctuation, yields nothing
    // here.
    return plain_letters(result) ? result : QString();
}

// Every character the mailbox refuses becomes a letter where one fits, else "_"; runs
// of "_" become one, and neither "_" nor "-" is left at either end.
QString accepted_characters(const QString& text) {
    QString out;
    for (char32_t c : text.toUcs4()) {
        if (allowed(c)) {
            out += QString::fromUcs4(&c, 1);
            continue;
        }
        const QString letters = latin_letters(c);
        out += letters.isEmpty() ? QStringLiteral("_") : letters;
    }
    // Runs are folded only after the replacement, which is what creates many of them: "Müller &
    // Söhne" becomes "Müller___Söhne" and then "Müller_Söhne". Runs of "-" stay as they are.
    QString folded;
    for (QChar c : out)
        if (c != u'_' || !folded.endsWith(u'_'))
            folded += c;
    const auto at_edge = [](QChar c) { return c == u'_' || c == u'-'; };
    while (!folded.isEmpty() && at_edge(folded.front()))
        folded.remove(0, 1);
    while (!folded.isEmpty() && at_edge(folded.back()))
        folded.chop(1);
    return folded;
}

QString without_extension(const QString& name) {
    return name.endsWith(extension, Qt::CaseInsensitive) ? name.chopped(extension.size()) : name;
}

// The description is cut to what the limit leaves beside the label, never the label.
QString joined(const QString& label, QString description) {
    // The final 1 is the "_" between label and description: for the label "Anlage_07" the room is
    // 84 - 4 - 9 - 1 = 70.
    const int room = mailbox_name_limit - int(extension.size()) - int(label.size()) - 1;
    if (room <= 0 || description.isEmpty())
        return label + extension;
    if (description.size() > room) {
        description.truncate(room);
        // The cut may fall right after a "_" or "-", so the edges are trimmed again; on text
        // already cleaned this can only shorten it.
        description = accepted_characters(description);
    }
    return description.isEmpty() ? label + extension : label + u'_' + description + extension;
}

} // namespace

QStringList court_file_names(const QString& prefix, const std::vector<long long>& numbers,
                             const QStringList& source_names) {
    long long largest = 0;
    // The width comes from the magnitudes, and the minus sign is put in front after padding: 1 and
    // -12 become "01" and "-12".
    for (long long number : numbers)
        largest = std::max(largest, number < 0 ? -number : number);
    const int width = int(QString::number(largest).size());
    const QString label_prefix = accepted_characters(prefix);

    QStringList names;
    QSet<QString> taken;
    for (qsizetype i = 0; i < source_names.size(); ++i) {
        // `numbers` must hold at least as many entries as `source_names`; the index is not
        // checked.
        const long long number = numbers[std::size_t(i)];
        QString digits = QString::number(number < 0 ? -number : number).rightJustified(width, u'0');
        if (number < 0)
            digits.prepend(u'-');
        const QString label = label_prefix.isEmpty() ? digits : label_prefix + u'_' + digits;
        const QString description = accepted_characters(without_extension(source_names[i]));
        QString name = joined(label, description);
        for (int copy = 2; taken.contains(name.toCaseFolded()); ++copy)
            name = joined(label, description + QStringLiteral("_%1").arg(copy));
        // Names are remembered case-folded, so "A.pdf" and "a.pdf" count as the same name.
        taken.insert(name.toCaseFolded());
        names << name;
    }
    return names;
}

QStringList refused_name_rules(const QString& name) {
    QStringList rules;
    QStringList refused;
    const QString base = without_extension(name);
    for (char32_t c : base.toUcs4()) {
        // Dots are passed over here because they get a rule of their own below.
        if (allowed(c) || c == U'.')
            continue;
        const QString shown = c == U' ' ? QStringLiteral("Leerzeichen")
                                        : QStringLiteral("„%1“").arg(QString::fromUcs4(&c, 1));
        if (!refused.contains(shown))
            refused << shown;
    }
    if (!refused.isEmpty())
        rules << QStringLiteral("Zeichen außer Buchstaben, Ziffern, „_“ und „-“: %1")
                     .arg(refused.join(", "));
    if (base.contains(u'.'))
        rules << QStringLiteral("ein Punkt außer vor der Endung");
    // The limit applies to the whole name with its extension, counted in code points.
    const qsizetype length = name.toUcs4().size();
    if (length > mailbox_name_limit)
        rules
            << QStringLiteral("%1 statt höchstens %2 Zeichen").arg(length).arg(mailbox_name_limit);
    return rules;
}

} // namespace lumarek
