#pragma once

#include <QDoubleSpinBox>

namespace lumarek {

// A decimal field that reads German input and also takes a point for the comma, as
// numbers copied from elsewhere often carry one.
class DecimalSpinBox : public QDoubleSpinBox {
    Q_OBJECT
  public:
    using QDoubleSpinBox::QDoubleSpinBox;

    QValidator::State validate(QString& text, int& pos) const override;
    double valueFromText(const QString& text) const override;

  private:
    QString with_decimal_comma(QString text) const;
};

} // namespace lumarek
