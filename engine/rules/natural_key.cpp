#include "engine/rules/natural_key.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <utility>

namespace lumarek {

// Full case folding, which QString::toCaseFolded does not do.
std::u32string case_folded(const QString& text) {
    if (text.isEmpty())
        return {};
    const auto* source = reinterpret_cast<const UChar*>(text.utf16());
    std::u16string folded(text.size() * 3 + 4, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = u_strFoldCase(folded.data(), int32_t(folded.size()), source,
                                   int32_t(text.size()), U_FOLD_CASE_DEFAULT, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        folded.resize(size_t(length));
        status = U_ZERO_ERROR;
        length = u_strFoldCase(folded.data(), length, source, int32_t(text.size()),
                               U_FOLD_CASE_DEFAULT, &status);
    }
    if (U_FAILURE(status))
        return text.toStdU32String();
    folded.resize(size_t(length));
    return QString::fromStdU16String(folded).toStdU32String();
}

NaturalKey::NaturalKey(const QString& name) {
    const std::u32string points = name.toStdU32String();
    std::size_t i = 0;
    while (true) {
        std::size_t start = i;
        while (i < points.size() && u_charDigitValue(UChar32(points[i])) < 0)
            ++i;
        runs.push_back(
            {false, case_folded(QString::fromStdU32String(points.substr(start, i - start)))});
        if (i == points.size())
            break;
        Run number{true, {}};
        for (; i < points.size(); ++i) {
            const int32_t value = u_charDigitValue(UChar32(points[i]));
            if (value < 0)
                break;
            if (value != 0 || !number.text.empty())
                number.text.push_back(char32_t(U'0' + value));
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
        if (a.digits && a.text.size() != b.text.size())
            return a.text.size() <=> b.text.size();
        if (auto order = a.text <=> b.text; order != 0)
            return order;
    }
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
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    names.clear();
    for (auto& [key, name] : keyed)
        names.push_back(std::move(name));
}

} // namespace lumarek
