#pragma once

#include <QSpinBox>

#include <optional>

namespace lumarek {

// A whole-number field that lets a value outside its range be typed whole ("99999999999"
// is not cut to "999999" while typing) and takes the nearest allowed value once the typing
// ends, telling so by `clamped`.
class ClampingSpinBox : public QSpinBox {
    Q_OBJECT
  public:
    using QSpinBox::QSpinBox;

    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& input) const override;

  signals:
    // A typed value was replaced by `bound`, the field's minimum or maximum.
    void clamped(double bound);

  private:
    std::optional<double> typed_number(const QString& text) const;
};

} // namespace lumarek
