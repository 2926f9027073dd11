#pragma once

#include <QLabel>

namespace lumarek {

// A one-line label that takes the width its row gives it and shortens a longer text in
// the middle, where a file name's start and its end stay readable. A long file name in it
// then never pushes the widgets beside it; the whole text stays its text (for screen
// readers) and shows as its tooltip where it is shortened.
class ElidingLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ElidingLabel(const QString& text = {}, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QString shown_text() const;
};

} // namespace lumarek
