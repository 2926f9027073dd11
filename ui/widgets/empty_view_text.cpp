#include "ui/widgets/empty_view_text.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>

namespace lumarek {

EmptyViewText::EmptyViewText(QAbstractItemView* view, const QString& text)
    : QObject(view), view(view), shown(text) {
    view->viewport()->installEventFilter(this);
}

// Painted before the view's own painting, which draws nothing over it while there are no
// rows; the background is filled before either.
bool EmptyViewText::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched == view->viewport() && view->model() &&
        view->model()->rowCount(view->rootIndex()) == 0) {
        QPainter painter(view->viewport());
        painter.setPen(view->palette().color(QPalette::PlaceholderText));
        painter.drawText(view->viewport()->rect().adjusted(12, 12, -12, -12),
                         Qt::AlignCenter | Qt::TextWordWrap, shown);
    }
    return false;
}

} // namespace lumarek
