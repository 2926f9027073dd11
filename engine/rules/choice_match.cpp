#include "engine/rules/choice_match.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <vector>

namespace lumarek {

namespace {

// ICU's transliterators are not to be shared between threads.
QString plain_lower(const QString& text) {
    thread_local std::unique_ptr<icu::Transliterator> fold = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance("Latin-ASCII; Lower", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    if (!fold)
        return text.toLower();
    icu::UnicodeString folded(reinterpret_cast<const char16_t*>(text.utf16()),
                              int32_t(text.size()));
    fold->transliterate(folded);
    return QString(reinterpret_cast<const QChar*>(folded.getBuffer()), folded.length())
        .simplified();
}

// The German way to write umlauts without them.
QString umlauts_spelt_out(QString text) {
    return text.replace(u'Ä', QStringLiteral("Ae"))
        .replace(u'Ö', QStringLiteral("Oe"))
        .replace(u'Ü', QStringLiteral("Ue"))
        .replace(u'ä', QStringLiteral("ae"))
        .replace(u'ö', QStringLiteral("oe"))
        .replace(u'ü', QStringLiteral("ue"));
}

// A word of a name as it may be typed: folded plainly, and with its umlauts spelt out.
struct NameWord {
    QString plain;
    QString spelt;
};

std::vector<NameWord> words_of(const QString& name) {
    std::vector<NameWord> words;
    for (const QString& word : name.simplified().split(u' ', Qt::SkipEmptyParts))
        words.push_back({plain_lower(word), plain_lower(umlauts_spelt_out(word))});
    return words;
}

// Each typed word starts a word of the name, in the name's order; words may be left out
// between them. Taking the earliest word that fits leaves the most for the rest.
bool starts_words(const std::vector<NameWord>& words, const QStringList& typed) {
    std::size_t next = 0;
    for (const QString& part : typed) {
        while (next < words.size() && !words[next].plain.startsWith(part) &&
               !words[next].spelt.startsWith(part))
            ++next;
        if (next == words.size())
            return false;
        ++next;
    }
    return true;
}

} // namespace

ChoiceMatch match_choice(const QStringList& names, const QString& typed) {
    const QString wanted = plain_lower(typed);
    ChoiceMatch match;
    if (wanted.isEmpty())
        return match;
    const QStringList typed_words = wanted.split(u' ', Qt::SkipEmptyParts);
    QStringList fitting;
    for (const QString& name : names) {
        const QString plain = plain_lower(name);
        const QString spelt = plain_lower(umlauts_spelt_out(name));
        if (plain == wanted || spelt == wanted) {
            match.found = name;
            return match;
        }
        if (starts_words(words_of(name), typed_words))
            fitting << name;
    }
    if (fitting.size() == 1)
        match.found = fitting.first();
    else if (fitting.size() > 1)
        match.ambiguous = fitting;
    return match;
}

} // namespace lumarek
