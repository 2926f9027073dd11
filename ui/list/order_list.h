#pragma once

#include <QListWidget>

namespace lumarek {

// A list whose rows the user drags to another place. The drop goes between the two rows
// nearest the mouse, also when it lands on a row, and the list scrolls while the mouse
// is near its top or bottom edge. The rows stay as they are: the owner hears of the
// move and lays the rows out anew.
class OrderList : public QListWidget {
    Q_OBJECT
  public:
    explicit OrderList(QWidget* parent = nullptr);

    // The place a drop at `pos` (viewport coordinates) puts a row at, 0 to count(),
    // counted before the dragged row is taken out.
    int drop_place(const QPoint& pos) const;

  signals:
    // The row at `from` was dropped before the row that was at `place`.
    void row_dropped(int from, int place);

  protected:
    // The dragged row travels as its number, in a format only this list reads, so that
    // the view draws its drop indicator for it.
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    void startDrag(Qt::DropActions supported) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

} // namespace lumarek
