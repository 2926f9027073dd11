#pragma once

#include <QDoubleSpinBox>

#include <optional>

namespace lumarek {

// A decimal field that reads German input and also takes a point for the comma, as
// numbers copied from elsewhere often carry one. A value outside its range can be typed
// whole ("500" is not cut to "50") and becomes the nearest allowed value once the typing
// ends, telling so by `clamped`.
class DecimalSpinBox : public QDoubleSpinBox {
    Q_OBJECT
  public:
    using QDoubleSpinBox::QDoubleSpinBox;

    QValidator::State validate(QString& text, int& pos) const override;
    double valueFromText(const QString& text) const override;
    void fixup(QString& input) const override;

  signals:
    // A typed value was replaced by `bound`, the field's minimum or maximum.
    void clamped(double bound);

  private:
    QString with_decimal_comma(QString text) const;
    std::optional<double> typed_number(const QString& text) const;
};

} // namespace lumarek
