/*
 * A decimal field that takes a point or a comma and pulls numbers outside its range to the nearer
 * bound, emitting clamped. validate and valueFromText first put the locale's decimal mark in place
 * of points, while typed_number accepts either mark by itself.
 */
#include "ui/decimal_spin_box.h"

#include <QRegularExpression>

namespace lumarek {

QString DecimalSpinBox::with_decimal_comma(QString text) const {
    return text.replace(u'.', locale().decimalPoint());
}

std::optional<double> DecimalSpinBox::typed_number(const QString& text) const {
    // Allows one mark at most: "1.234,5" does not match, so it is never clamped.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]{1,15}([.,][0-9]*)?$"));
    QString bare = text.trimmed();
    if (!suffix().isEmpty() && bare.endsWith(suffix().trimmed()))
        bare.chop(suffix().trimmed().size());
    bare = bare.trimmed();
    if (!decimal.match(bare).hasMatch())
        return std::nullopt;
    return bare.replace(u',', u'.').toDouble();
}

QValidator::State DecimalSpinBox::validate(QString& text, int& pos) const {
    // text is a reference, so the field itself shows the replaced mark as the user types.
    text = with_decimal_comma(text);
    const QValidator::State state = QDoubleSpinBox::validate(text, pos);
    if (state == QValidator::Invalid && typed_number(text))
        return QValidator::Intermediate;
    return state;
}

double DecimalSpinBox::valueFromText(const QString& text) const {
    return QDoubleSpinBox::valueFromText(with_decimal_comma(text));
}

void DecimalSpinBox::fixup(QString& input) const {
    const std::optional<double> number = typed_number(input);
    if (!number || (*number >= minimum() && *number <= maximum())) {
        QDoubleSpinBox::fixup(input);
        return;
    }
    // With a maximum of 10, "12.5" and "12,5" both become the text for 10.
    const double bound = *number < minimum() ? minimum() : maximum();
    input = textFromValue(bound);
    // fixup() is const in the base; the signal only tells the form.
    emit const_cast<DecimalSpinBox*>(this)->clamped(bound);
}

} // namespace lumarek
