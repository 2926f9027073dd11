#include "ui/widgets/typed_number.h"

namespace lumarek {

std::optional<double> typed_number(const QString& text, const QString& prefix,
                                   const QString& suffix, const QRegularExpression& pattern) {
    QString bare = text.trimmed();
    if (!prefix.trimmed().isEmpty() && bare.startsWith(prefix.trimmed()))
        bare = bare.mid(prefix.trimmed().size()).trimmed();
    if (!suffix.trimmed().isEmpty() && bare.endsWith(suffix.trimmed()))
        bare.chop(suffix.trimmed().size());
    bare = bare.trimmed();
    if (!pattern.match(bare).hasMatch())
        return std::nullopt;
    return bare.replace(u',', u'.').toDouble();
}

std::optional<double> bound_replacing(std::optional<double> typed, double minimum, double maximum) {
    if (!typed || (*typed >= minimum && *typed <= maximum))
        return std::nullopt;
    return *typed < minimum ? minimum : maximum;
}

} // namespace lumarek
