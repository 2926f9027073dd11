#include "ui/window/form_beside_list.h"

#include <QBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace lumarek {

namespace {
// Enough for the list's file names and its buttons on two rows.
constexpr int list_min_width = 300;
} // namespace

FormBesideList::FormBesideList(QWidget* form, QWidget* list, int gap, QWidget* parent)
    : QWidget(parent), form(form), list(list), gap(gap) {
    layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(gap);
    layout->addWidget(form);
    layout->addWidget(list);
    list->setMinimumWidth(list_min_width);
}

bool FormBesideList::side_by_side() const {
    return layout->direction() == QBoxLayout::LeftToRight;
}

// The form's whole width, as it lays out without scrolling sideways, and the list's.
int FormBesideList::side_by_side_width() const {
    const auto* area = qobject_cast<const QScrollArea*>(form);
    const int form_width = area && area->widget()
                               ? area->widget()->minimumSizeHint().width() +
                                     area->verticalScrollBar()->sizeHint().width()
                               : form->minimumSizeHint().width();
    return form_width + gap + list_min_width;
}

// Stacked is the smaller arrangement, so that the window may always narrow to it.
QSize FormBesideList::minimumSizeHint() const {
    const QSize f = form->minimumSizeHint();
    const QSize l = list->minimumSizeHint();
    return {std::max(f.width(), l.width()), f.height() + gap + l.height()};
}

void FormBesideList::resizeEvent(QResizeEvent* event) {
    arrange(event->size().width());
    QWidget::resizeEvent(event);
}

void FormBesideList::arrange(int width) {
    const bool wide = width >= side_by_side_width();
    layout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Side by side the form keeps its whole width and the list takes the rest; stacked,
    // both scroll in a share of the height.
    form->setMinimumWidth(wide ? side_by_side_width() - gap - list_min_width : 0);
    layout->setStretchFactor(form, wide ? 0 : 3);
    layout->setStretchFactor(list, wide ? 1 : 2);
}

} // namespace lumarek
