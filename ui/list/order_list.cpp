#include "ui/list/order_list.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

namespace lumarek {

namespace {
// The dragged row's number; only this list reads it.
const QString row_format = QStringLiteral("application/x-lumarek-list-row");
} // namespace

OrderList::OrderList(QWidget* parent) : QListWidget(parent) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setAutoScroll(true);
}

int OrderList::drop_place(const QPoint& pos) const {
    const QModelIndex at = indexAt(pos);
    if (!at.isValid())
        return pos.y() < 0 ? 0 : count();
    const QRect rect = visualRect(at);
    return at.row() + (pos.y() >= rect.center().y() ? 1 : 0);
}

QStringList OrderList::mimeTypes() const {
    return {row_format};
}

QMimeData* OrderList::mimeData(const QList<QListWidgetItem*>& items) const {
    if (items.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setData(row_format, QByteArray::number(row(items.first())));
    return data;
}

// Unlike the base, the list takes no row away when the drag ends: the drop has moved it
// already, and a drop elsewhere must not lose it.
void OrderList::startDrag(Qt::DropActions) {
    QListWidgetItem* dragged = currentItem();
    if (!dragged)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(mimeData({dragged}));
    drag->exec(Qt::MoveAction);
}

void OrderList::dragEnterEvent(QDragEnterEvent* event) {
    if (!event->mimeData()->hasFormat(row_format)) {
        event->ignore();
        return;
    }
    // The base keeps its drag state, which draws the indicator and scrolls at the edges.
    QListWidget::dragEnterEvent(event);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void OrderList::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData()->hasFormat(row_format)) {
        event->ignore();
        return;
    }
    QListWidget::dragMoveEvent(event);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void OrderList::dropEvent(QDropEvent* event) {
    bool ok = false;
    const int from = event->mimeData()->data(row_format).toInt(&ok);
    if (!ok || from < 0 || from >= count()) {
        event->ignore();
        return;
    }
    const int place = drop_place(event->position().toPoint());
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // Ends the base's drag state: its indicator and its scrolling stop.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    emit row_dropped(from, place);
}

} // namespace lumarek
