/*
 * Keeps an out-of-range whole number in the field as unfinished input while it is typed, and swaps
 * it for the nearer limit when Qt calls fixup() at the end of editing.
 */
#include "ui/widgets/clamping_spin_box.h"

#include "ui/widgets/typed_number.h"

namespace lumarek {

std::optional<double> ClampingSpinBox::typed_number(const QString& text) const {
    // Fifteen digits go far beyond int, yet a double still holds them exactly; longer input does
    // not match.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,15}$"));
    return lumarek::typed_number(text, prefix(), suffix(), whole);
}

QValidator::State ClampingSpinBox::validate(QString& text, int& pos) const {
    const QValidator::State state = QSpinBox::validate(text, pos);
    if (state == QValidator::Invalid &&
        (typed_number(text) || only_a_sign(text, prefix(), suffix())))
        return QValidator::Intermediate;
    return state;
}

void ClampingSpinBox::fixup(QString& input) const {
    // In a field from 1 to 100, "500" gives 100, while "50" gives no bound and goes to the base
    // class.
    const std::optional<double> bound = bound_replacing(typed_number(input), minimum(), maximum());
    if (!bound) {
        QSpinBox::fixup(input);
        return;
    }
    input = textFromValue(int(*bound));
    // fixup() is const in the base; the signal only tells the form.
    emit const_cast<ClampingSpinBox*>(this)->clamped(*bound);
}

} // namespace lumarek
