#pragma once

#include <QSize>

class QWidget;

namespace lumarek {

// Gives a top-level window its own size and minimum size, each cut down to the free area
// of its screen, and centres it there: on a small laptop screen no control lies beyond
// the screen's edge.
void place_on_screen(QWidget& window, QSize size, QSize minimum);

} // namespace lumarek
