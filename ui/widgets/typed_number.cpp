/*
 * Strips a field's text down to the bare number and judges it, so that the spin boxes can tell a
 * number outside their range from text that is no number.
 */
#include "ui/widgets/typed_number.h"

namespace lumarek {

namespace {

// The field's text without its prefix and suffix.
QString bare_text(const QString& text, const QString& prefix, const QString& suffix) {
    QString bare = text.trimmed();
    // Prefix and suffix are compared without their outer spaces: with the suffix " mm", "500mm"
    // also leaves "500".
    if (!prefix.trimmed().isEmpty() && bare.startsWith(prefix.trimmed()))
        bare = bare.mid(prefix.trimmed().size()).trimmed();
    if (!suffix.trimmed().isEmpty() && bare.endsWith(suffix.trimmed()))
        bare.chop(suffix.trimmed().size());
    return bare.trimmed();
}

} // namespace

std::optional<double> typed_number(const QString& text, const QString& prefix,
                                   const QString& suffix, const QRegularExpression& pattern) {
    QString bare = bare_text(text, prefix, suffix);
    // `pattern` has to be anchored at both ends, since hasMatch() is also true for a match in the
    // middle.
    if (!pattern.match(bare).hasMatch())
        return std::nullopt;
    return bare.replace(u',', u'.').toDouble();
}

bool only_a_sign(const QString& text, const QString& prefix, const QString& suffix) {
    const QString bare = bare_text(text, prefix, suffix);
    return bare == u"-" || bare == u"+";
}

std::optional<double> bound_replacing(std::optional<double> typed, double minimum, double maximum) {
    // Both limits count as inside.
    if (!typed || (*typed >= minimum && *typed <= maximum))
        return std::nullopt;
    return *typed < minimum ? minimum : maximum;
}

} // namespace lumarek
