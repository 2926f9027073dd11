#pragma once

#include <QRegularExpression>
#include <QString>

#include <optional>

namespace lumarek {

// What the number fields share: a value outside the range may be typed whole, and once
// the typing ends it becomes the nearest allowed value.

// The number in a field's text without its prefix and suffix, where the rest matches
// `pattern`; a comma counts as the decimal point.
std::optional<double> typed_number(const QString& text, const QString& prefix,
                                   const QString& suffix, const QRegularExpression& pattern);

// Whether the field's text is a sign alone, the start of a number typed below zero: kept
// while typing, so that "-5" does not lose its sign and become 5.
bool only_a_sign(const QString& text, const QString& prefix, const QString& suffix);

// The minimum or maximum that replaces a typed number outside them; none for a number
// inside, or for text that is no number.
std::optional<double> bound_replacing(std::optional<double> typed, double minimum, double maximum);

} // namespace lumarek
