#include "engine/rules/choice_match.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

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

bool starts_a_word(const QString& folded_name, const QString& typed) {
    const QStringList words = folded_name.split(u' ');
    for (qsizetype first = 0; first < words.size(); ++first)
        if (QStringList(words.mid(first)).join(u' ').startsWith(typed))
            return true;
    return false;
}

} // namespace

ChoiceMatch match_choice(const QStringList& names, const QString& typed) {
    const QString wanted = plain_lower(typed);
    ChoiceMatch match;
    if (wanted.isEmpty())
        return match;
    QStringList fitting;
    for (const QString& name : names) {
        const QString plain = plain_lower(name);
        const QString spelt = plain_lower(umlauts_spelt_out(name));
        if (plain == wanted || spelt == wanted) {
            match.found = name;
            return match;
        }
        if (starts_a_word(plain, wanted) || starts_a_word(spelt, wanted))
            fitting << name;
    }
    if (fitting.size() == 1)
        match.found = fitting.first();
    else if (fitting.size() > 1)
        match.ambiguous = fitting;
    return match;
}

} // namespace lumarek
