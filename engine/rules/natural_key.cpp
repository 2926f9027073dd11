/*
 * Orders file names as people read them, so that "Anlage 9" comes before "Anlage 10". A name is
 * cut once into text and digit runs; text becomes an ICU sort key and digits stay a string, so
 * comparing two names is only comparing sizes and bytes. Sorting builds each key once and carries
 * it along with its name.
 */
#include "engine/rules/natural_key.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace lumarek {

// Full case folding, which QString::toCaseFolded does not do.
std::u32string case_folded(const QString& text) {
    if (text.isEmpty())
        return {};
    const auto* source = reinterpret_cast<const UChar*>(text.utf16());
    // Folding can lengthen the text, as "ß" becomes "ss", so the buffer starts with ample room;
    // should it still be too small, ICU reports the length needed.
    std::u16string folded(text.size() * 3 + 4, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = u_strFoldCase(folded.data(), int32_t(folded.size()), source,
                                   int32_t(text.size()), U_FOLD_CASE_DEFAULT, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        folded.resize(size_t(length));
        // ICU functions return at once when handed a failed status, so it must be reset before the
        // second call.
        status = U_ZERO_ERROR;
        length = u_strFoldCase(folded.data(), length, source, int32_t(text.size()),
                               U_FOLD_CASE_DEFAULT, &status);
    }
    // If folding fails, the text is used unfolded instead of being lost.
    if (U_FAILURE(status))
        return text.toStdU32String();
    folded.resize(size_t(length));
    return QString::fromStdU16String(folded).toStdU32String();
}

namespace {

// German order of case-folded text: letters with diacritics after their base letter and
// before the next one. One collator per thread, as listings run on several.
std::string collation_key(const QString& text) {
    thread_local const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(
            icu::Collator::createInstance(icu::Locale::getGermany(), status));
        if (U_FAILURE(status))
            made.reset();
        else
            made->setStrength(icu::Collator::SECONDARY);
        // Secondary strength tells accents apart but not upper and lower case. A null result is
        // kept as well, so a thread without a collator uses the fallback for all its keys.
        return made;
    }();
    if (!collator) {
        const std::u32string folded = case_folded(text);
        std::string bytes;
        // The highest byte goes first, so that comparing bytes gives the same order as comparing
        // code points.
        for (const char32_t point : folded)
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.push_back(char((point >> shift) & 0xff));
        return bytes;
    }
    const icu::UnicodeString source(reinterpret_cast<const UChar*>(text.utf16()),
                                    int32_t(text.size()));
    std::string key(std::size_t(text.size()) * 4 + 16, '\0');
    auto length = std::size_t(
        collator->getSortKey(source, reinterpret_cast<uint8_t*>(key.data()), int32_t(key.size())));
    // ICU returns the full length needed even when the buffer is too small, so one retry with that
    // size is enough.
    if (length > key.size()) {
        key.resize(length);
        length = std::size_t(collator->getSortKey(source, reinterpret_cast<uint8_t*>(key.data()),
                                                  int32_t(key.size())));
    }
    key.resize(length);
    return key;
}

} // namespace

// "Anlage 007b" becomes the text "anlage ", the digits "7" and the text "b". A name that starts
// with a digit gets an empty text run first, so runs at the same place in two keys are of the same
// kind.
NaturalKey::NaturalKey(const QString& name) {
    const std::u32string points = name.toStdU32String();
    std::size_t i = 0;
    while (true) {
        std::size_t start = i;
        while (i < points.size() && u_charDigitValue(UChar32(points[i])) < 0)
            ++i;
        runs.push_back({false, collation_key(QString::fromStdU32String(case_folded(
                                   QString::fromStdU32String(points.substr(start, i - start)))))});
        if (i == points.size())
            break;
        Run number{true, {}};
        for (; i < points.size(); ++i) {
            const int32_t value = u_charDigitValue(UChar32(points[i]));
            if (value < 0)
                break;
            // Leading zeros are dropped, so "7" and "007" are equal and a number of zeros alone
            // becomes an empty string, lower than any other.
            if (value != 0 || !number.text.empty())
                number.text.push_back(char('0' + value));
        }
        runs.push_back(std::move(number));
        if (i == points.size())
            break;
    }
}

std::strong_ordering NaturalKey::operator<=>(const NaturalKey& other) const {
    const std::size_t common = std::min(runs.size(), other.runs.size());
    for (std::size_t k = 0; k < common; ++k) {
        const Run& a = runs[k];
        const Run& b = other.runs[k];
        // Without leading zeros the longer number is the larger one, and equal lengths compare
        // digit by digit. Nothing is converted to an integer, so long numbers cannot overflow.
        if (a.digits && a.text.size() != b.text.size())
            return a.text.size() <=> b.text.size();
        if (auto order = a.text <=> b.text; order != 0)
            return order;
    }
    // When all shared runs are equal, the shorter key comes first: "a" before "a1".
    return runs.size() <=> other.runs.size();
}

NaturalKey natural_key(const QString& name) {
    return NaturalKey(name);
}

void natural_sort(QStringList& names) {
    std::vector<std::pair<NaturalKey, QString>> keyed;
    keyed.reserve(size_t(names.size()));
    for (const QString& name : names)
        keyed.emplace_back(NaturalKey(name), name);
    // Different names can have equal keys, such as "Anlage 1" and "anlage 01"; the stable sort
    // leaves these in their given order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    names.clear();
    for (auto& [key, name] : keyed)
        names.push_back(std::move(name));
}

} // namespace lumarek
