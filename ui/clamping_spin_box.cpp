/*
 * An integer field that lets a number outside its range be typed and, when the input is fixed up,
 * replaces it with the nearer bound and emits clamped. validate keeps such text from being refused
 * and fixup then corrects it; both read it through typed_number.
 */
#include "ui/clamping_spin_box.h"

#include <QRegularExpression>

namespace lumarek {

std::optional<double> ClampingSpinBox::typed_number(const QString& text) const {
    // Up to 15 digits overflow an int but are exact in a double, so far too large numbers can
    // still be compared with the range.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,15}$"));
    QString bare = text.trimmed();
    if (!prefix().isEmpty() && bare.startsWith(prefix().trimmed()))
        bare = bare.mid(prefix().trimmed().size()).trimmed();
    if (!suffix().isEmpty() && bare.endsWith(suffix().trimmed()))
        bare.chop(suffix().trimmed().size());
    bare = bare.trimmed();
    if (!whole.match(bare).hasMatch())
        return std::nullopt;
    return bare.toDouble();
}

QValidator::State ClampingSpinBox::validate(QString& text, int& pos) const {
    const QValidator::State state = QSpinBox::validate(text, pos);
    if (state == QValidator::Invalid && typed_number(text))
        return QValidator::Intermediate;
    return state;
}

void ClampingSpinBox::fixup(QString& input) const {
    const std::optional<double> number = typed_number(input);
    if (!number || (*number >= minimum() && *number <= maximum())) {
        QSpinBox::fixup(input);
        return;
    }
    // With a range of 1 to 100, "250" becomes "100" and "0" becomes "1".
    const int bound = *number < minimum() ? minimum() : maximum();
    input = textFromValue(bound);
    // fixup() is const in the base; the signal only tells the form.
    emit const_cast<ClampingSpinBox*>(this)->clamped(bound);
}

} // namespace lumarek
