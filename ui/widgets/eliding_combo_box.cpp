#include "ui/widgets/eliding_combo_box.h"

#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace lumarek {

namespace {
// Room kept free beside the shown text, so that it never touches the arrow.
constexpr int elide_margin = 4;
} // namespace

ElidingComboBox::ElidingComboBox(int min_chars, int max_chars, Qt::TextElideMode mode,
                                 QWidget* parent)
    : QComboBox(parent), max_chars(max_chars), mode(mode) {
    // With the default size policy this bounds the minimum size only; the preferred
    // size still follows the entries.
    setMinimumContentsLength(min_chars);
}

// What the minimum size holds for `min_chars` characters, widened to the longest entry
// and the ellipsis margin, up to `max_chars` characters.
QSize ElidingComboBox::sizeHint() const {
    QSize hint = QComboBox::sizeHint();
    const QFontMetrics metrics = fontMetrics();
    const int char_width = metrics.horizontalAdvance(QLatin1Char('X'));
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    const int frame = QComboBox::minimumSizeHint().width() - char_width * minimumContentsLength();
    hint.setWidth(frame + std::clamp(widest + elide_margin, char_width * minimumContentsLength(),
                                     char_width * max_chars));
    return hint;
}

void ElidingComboBox::initStyleOption(QStyleOptionComboBox* option) const {
    QComboBox::initStyleOption(option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, option, QStyle::SC_ComboBoxEditField, this);
    option->currentText =
        fontMetrics().elidedText(option->currentText, mode, field.width() - elide_margin);
}

} // namespace lumarek
