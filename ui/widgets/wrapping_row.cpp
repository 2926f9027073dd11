#include "ui/widgets/wrapping_row.h"

#include <algorithm>

namespace lumarek {

WrappingRow::WrappingRow(QLayout* first, QLayout* second, int gap)
    : parts{first, second}, gap(gap) {
    setContentsMargins(0, 0, 0, 0);
    // The groups inside space their controls as the rows around them do.
    setSpacing(gap);
    addChildLayout(first);
    addChildLayout(second);
}

WrappingRow::~WrappingRow() {
    for (QLayoutItem* part : parts)
        delete part;
}

// Both parts are given at construction; nothing else is added.
void WrappingRow::addItem(QLayoutItem* item) {
    delete item;
}

int WrappingRow::count() const {
    return parts[0] ? (parts[1] ? 2 : 1) : 0;
}

QLayoutItem* WrappingRow::itemAt(int index) const {
    return index >= 0 && index < count() ? parts[index] : nullptr;
}

QLayoutItem* WrappingRow::takeAt(int index) {
    QLayoutItem* taken = itemAt(index);
    if (!taken)
        return nullptr;
    if (index == 0)
        parts[0] = parts[1];
    parts[1] = nullptr;
    return taken;
}

bool WrappingRow::side_by_side(int width) const {
    if (count() < 2)
        return true;
    return width >= parts[0]->minimumSize().width() + gap + parts[1]->minimumSize().width();
}

int WrappingRow::height() const {
    if (count() < 2)
        return count() ? parts[0]->sizeHint().height() : 0;
    const int a = parts[0]->sizeHint().height();
    const int b = parts[1]->sizeHint().height();
    return stacked ? a + gap + b : std::max(a, b);
}

QSize WrappingRow::sizeHint() const {
    if (count() < 2)
        return count() ? parts[0]->sizeHint() : QSize();
    return {parts[0]->sizeHint().width() + gap + parts[1]->sizeHint().width(), height()};
}

QSize WrappingRow::minimumSize() const {
    if (count() < 2)
        return count() ? parts[0]->minimumSize() : QSize();
    return {std::max(parts[0]->minimumSize().width(), parts[1]->minimumSize().width()), height()};
}

Qt::Orientations WrappingRow::expandingDirections() const {
    return Qt::Horizontal;
}

void WrappingRow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    if (count() < 2) {
        if (count())
            parts[0]->setGeometry(rect);
        return;
    }
    // A change of arrangement changes the height the row needs: the layouts above
    // settle it in their next pass, at the same width.
    if (stacked == side_by_side(rect.width())) {
        stacked = !stacked;
        invalidate();
    }
    if (!stacked) {
        const int first = parts[0]->sizeHint().width();
        const int width =
            std::max(parts[0]->minimumSize().width(),
                     std::min(first, rect.width() - gap - parts[1]->minimumSize().width()));
        parts[0]->setGeometry({rect.x(), rect.y(), width, rect.height()});
        parts[1]->setGeometry(
            {rect.x() + width + gap, rect.y(), rect.width() - width - gap, rect.height()});
        return;
    }
    // Never less than the parts need, even while the row is given too little room.
    const int first = parts[0]->sizeHint().height();
    const int second = std::max(parts[1]->minimumSize().height(), rect.height() - first - gap);
    parts[0]->setGeometry({rect.x(), rect.y(), rect.width(), first});
    parts[1]->setGeometry({rect.x(), rect.y() + first + gap, rect.width(), second});
}

} // namespace lumarek
