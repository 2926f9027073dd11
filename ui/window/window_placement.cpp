/*
 * Fits a window to its screen's free area, or takes the sizes uncut where there is no screen.
 */
#include "ui/window/window_placement.h"

#include <QScreen>
#include <QWidget>

namespace lumarek {

void place_on_screen(QWidget& window, QSize size, QSize minimum) {
    const QScreen* screen = window.screen();
    if (!screen) {
        window.setMinimumSize(minimum);
        window.resize(size);
        return;
    }
    const QRect area = screen->availableGeometry();
    window.setMinimumSize(minimum.boundedTo(area.size()));
    const QSize fitted = size.boundedTo(area.size());
    window.resize(fitted);
    // Centres the fitted size: an area from x = 100, 1000 wide, puts an 800 wide window at 200.
    window.move(area.x() + (area.width() - fitted.width()) / 2,
                area.y() + (area.height() - fitted.height()) / 2);
}

} // namespace lumarek
