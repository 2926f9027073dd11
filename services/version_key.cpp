/*
 * Reduces a version text to its digit runs and orders two such keys number by number, without
 * converting to an integer type that could overflow.
 */
#include "services/version_key.h"

#include <QList>

#include <algorithm>

namespace lumarek {

namespace {

std::strong_ordering compare_numbers(const std::string& a, const std::string& b) {
    // Without leading zeros the longer number is the greater: "10" beats "9", though as text it
    // would sort first.
    if (a.size() != b.size())
        return a.size() <=> b.size();
    return a.compare(b) <=> 0;
}

void close_run(std::string& run, std::vector<std::string>& numbers) {
    if (run.empty())
        return;
    // "007" is stored as "7"; a run of zeros alone keeps a single "0".
    const auto first_significant = run.find_first_not_of('0');
    numbers.push_back(first_significant == std::string::npos ? "0" : run.substr(first_significant));
    run.clear();
}

} // namespace

std::strong_ordering VersionKey::operator<=>(const VersionKey& other) const {
    return std::lexicographical_compare_three_way(numbers.begin(), numbers.end(),
                                                  other.numbers.begin(), other.numbers.end(),
                                                  compare_numbers);
}

VersionKey version_key(const QString& value) {
    VersionKey key;
    std::string run;
    for (const uint code_point : value.toUcs4()) {
        if (QChar::isDigit(code_point))
            run += char('0' + QChar::digitValue(code_point));
        else
            close_run(run, key.numbers);
    }
    // A run that reaches the end of the text has no separator to close it: "1.02-rc3" gives (1, 2,
    // 3), the 3 added here.
    close_run(run, key.numbers);
    if (key.numbers.empty())
        key.numbers.push_back("0");
    return key;
}

} // namespace lumarek
