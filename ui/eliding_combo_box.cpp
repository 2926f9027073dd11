/*
 * Caps how wide a combo box asks to be and elides the shown entry to the room its edit field
 * really gets.
 */
#include "ui/eliding_combo_box.h"

#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace lumarek {

ElidingComboBox::ElidingComboBox(int min_chars, int max_chars, Qt::TextElideMode mode,
                                 QWidget* parent)
    : QComboBox(parent), max_chars(max_chars), mode(mode) {
    // With the default size policy this bounds the minimum size only; the preferred
    // size still follows the entries.
    setMinimumContentsLength(min_chars);
}

QSize ElidingComboBox::sizeHint() const {
    QSize hint = QComboBox::sizeHint();
    const int char_width = fontMetrics().horizontalAdvance(QLatin1Char('X'));
    // The minimum hint already holds the minimum contents length, so only the difference is added:
    // lengths of 8 and 20 allow 12 more X widths.
    const int cap =
        QComboBox::minimumSizeHint().width() + char_width * (max_chars - minimumContentsLength());
    hint.setWidth(std::min(hint.width(), cap));
    return hint;
}

void ElidingComboBox::initStyleOption(QStyleOptionComboBox* option) const {
    QComboBox::initStyleOption(option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, option, QStyle::SC_ComboBoxEditField, this);
    // Shortens only the text handed to the style; the entry itself and currentText() stay whole.
    option->currentText = fontMetrics().elidedText(option->currentText, mode, field.width() - 4);
}

} // namespace lumarek
