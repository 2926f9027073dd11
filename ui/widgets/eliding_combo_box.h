#pragma once

#include <QComboBox>

namespace lumarek {

// A selector that may get narrower than its longest entry: it needs room for only
// `min_chars` characters and shows what does not fit with an ellipsis; where there is
// room it asks for its longest entry, up to `max_chars` characters. The entries
// themselves stay whole.
class ElidingComboBox : public QComboBox {
    Q_OBJECT
  public:
    ElidingComboBox(int min_chars, int max_chars, Qt::TextElideMode mode = Qt::ElideRight,
                    QWidget* parent = nullptr);

    QSize sizeHint() const override;

  protected:
    void initStyleOption(QStyleOptionComboBox* option) const override;

  private:
    int max_chars;
    Qt::TextElideMode mode;
};

} // namespace lumarek
