#pragma once

#include <QString>
#include <QStringList>

#include <compare>
#include <string>
#include <vector>

namespace lumarek {

// Sort key of a file name: alternating runs of text and of decimal digits, always
// starting with a (possibly empty) text run. Text compares as German file managers sort
// it (DIN 5007: "ä" with "a", "ß" as "ss"), without regard to letter case; digit runs
// by their value, whatever their length.
class NaturalKey {
  public:
    explicit NaturalKey(const QString& name);

    std::strong_ordering operator<=>(const NaturalKey& other) const;
    bool operator==(const NaturalKey& other) const = default;

  private:
    struct Run {
        bool digits = false;
        // The collation key of the text, or the digit values without leading zeros.
        std::string text;
        bool operator==(const Run&) const = default;
    };
    std::vector<Run> runs;
};

NaturalKey natural_key(const QString& name);

// Full Unicode case folding ("ß" -> "ss", "Ä" -> "ä"), without locale rules: what text
// runs of the natural key compare by, code point by code point.
std::u32string case_folded(const QString& text);

// Stable: names with equal keys keep their relative order.
void natural_sort(QStringList& names);

} // namespace lumarek
