/*
 * Reads numbers with either decimal sign by turning points into the locale's own before the base
 * class sees the text. Out-of-range numbers count as unfinished while they are typed and give way
 * to the nearer limit in fixup().
 */
#include "ui/widgets/decimal_spin_box.h"

#include "ui/widgets/typed_number.h"

namespace lumarek {

QString DecimalSpinBox::with_decimal_comma(QString text) const {
    // Every point is replaced, so with a decimal comma "1.234" means a little over one, not more
    // than a thousand.
    return text.replace(u'.', locale().decimalPoint());
}

std::optional<double> DecimalSpinBox::typed_number(const QString& text) const {
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]{1,15}([.,][0-9]*)?$"));
    return lumarek::typed_number(text, prefix(), suffix(), decimal);
}

QValidator::State DecimalSpinBox::validate(QString& text, int& pos) const {
    // The text is changed in place, so a typed point turns into the locale's sign at once.
    text = with_decimal_comma(text);
    const QValidator::State state = QDoubleSpinBox::validate(text, pos);
    if (state == QValidator::Invalid &&
        (typed_number(text) || only_a_sign(text, prefix(), suffix())))
        return QValidator::Intermediate;
    return state;
}

double DecimalSpinBox::valueFromText(const QString& text) const {
    return QDoubleSpinBox::valueFromText(with_decimal_comma(text));
}

void DecimalSpinBox::fixup(QString& input) const {
    // With a maximum of 50, "500" becomes 50, written with the field's number of decimals.
    const std::optional<double> bound = bound_replacing(typed_number(input), minimum(), maximum());
    if (!bound) {
        QDoubleSpinBox::fixup(input);
        return;
    }
    input = textFromValue(*bound);
    // fixup() is const in the base; the signal only tells the form.
    emit const_cast<DecimalSpinBox*>(this)->clamped(*bound);
}

} // namespace lumarek
