#pragma once

#include <QLayout>

namespace lumarek {

// Two groups of controls side by side where the width allows it, and the second below
// the first where it does not, so that a narrow window needs no horizontal scrolling.
// The row asks for the height of the arrangement its last width called for.
class WrappingRow : public QLayout {
  public:
    // Takes both layouts over.
    WrappingRow(QLayout* first, QLayout* second, int gap);
    ~WrappingRow() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect& rect) override;

  private:
    bool side_by_side(int width) const;
    int height() const;
    QLayoutItem* parts[2];
    int gap;
    bool stacked = false;
};

} // namespace lumarek
