/*
 * Builds a row of a spin box and two push buttons that call the box's own step slots. Value,
 * limits and step size stay with the box; the buttons keep no state. The holder owns all three and
 * has no parent until the caller places it.
 */
#include "ui/widgets/step_control.h"

#include <QAbstractSpinBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace lumarek {

namespace {

QPushButton* step_button(const QString& text, const char* name, const QString& tip) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setToolTip(tip);
    // "−" and "+" alone tell a screen reader's user nothing.
    button->setAccessibleName(tip);
    // The general 14 px side padding would leave 8 of the 36 px for the sign; the style sheet's
    // rules for these object names set it to 0.
    button->setFixedSize(36, 32);
    return button;
}

} // namespace

QWidget* step_control(QAbstractSpinBox* box) {
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // A style sheet on the line edit itself outranks the application's, so this frame and padding
    // hold.
    box->findChild<QLineEdit*>()->setStyleSheet(
        "color:#1f1f1f;background:white;border:1px solid #a8a8a8;border-radius:4px;"
        "padding:4px 6px;selection-color:#111;selection-background-color:#cce8ff");
    box->setMinimumHeight(32);

    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addWidget(box, 1);

    auto* minus = step_button(QStringLiteral("\u2212"), "minusButton", "Wert verringern");
    auto* plus = step_button(QStringLiteral("+"), "plusButton", "Wert erhöhen");
    QObject::connect(minus, &QPushButton::clicked, box, &QAbstractSpinBox::stepDown);
    QObject::connect(plus, &QPushButton::clicked, box, &QAbstractSpinBox::stepUp);
    layout->addWidget(minus);
    layout->addWidget(plus);
    return holder;
}

} // namespace lumarek
