#pragma once

class QAbstractSpinBox;
class QWidget;

namespace lumarek {

// A holder with `box` (its own arrows hidden) and two large step buttons, "−" and "+",
// beside it. The caller lays out the holder in place of the box.
QWidget* step_control(QAbstractSpinBox* box);

} // namespace lumarek
