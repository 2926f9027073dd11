#pragma once

#include <QString>

#include <compare>
#include <string>
#include <vector>

namespace lumarek {

// The numbers of a version text's digit runs, in order; each held as its decimal digits
// without leading zeros, so a run of any length compares by its value.
struct VersionKey {
    std::vector<std::string> numbers;

    // Element by element; a proper prefix is the smaller.
    std::strong_ordering operator<=>(const VersionKey& other) const;
    bool operator==(const VersionKey& other) const = default;
};

// Any Unicode decimal digit counts; a text without digits has the key (0).
VersionKey version_key(const QString& value);

} // namespace lumarek
