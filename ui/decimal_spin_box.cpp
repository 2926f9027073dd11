#include "ui/decimal_spin_box.h"

namespace lumarek {

QString DecimalSpinBox::with_decimal_comma(QString text) const {
    return text.replace(u'.', locale().decimalPoint());
}

QValidator::State DecimalSpinBox::validate(QString& text, int& pos) const {
    text = with_decimal_comma(text);
    return QDoubleSpinBox::validate(text, pos);
}

double DecimalSpinBox::valueFromText(const QString& text) const {
    return QDoubleSpinBox::valueFromText(with_decimal_comma(text));
}

} // namespace lumarek
