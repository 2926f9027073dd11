#include "ui/dialogs/result_box.h"

#include "ui/widgets/form_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace lumarek {

namespace {

// Wide enough for a path or an error line on one or two lines.
constexpr int text_width = 560;
// Unfolded details show this many lines where the screen has room, at least the fewer,
// and scroll for the rest.
constexpr int details_lines = 12;
constexpr int fewest_details_lines = 4;

QStyle::StandardPixmap pixmap_of(QMessageBox::Icon icon) {
    switch (icon) {
    case QMessageBox::Critical:
        return QStyle::SP_MessageBoxCritical;
    case QMessageBox::Warning:
        return QStyle::SP_MessageBoxWarning;
    case QMessageBox::Question:
        return QStyle::SP_MessageBoxQuestion;
    default:
        return QStyle::SP_MessageBoxInformation;
    }
}

QLabel* message_label(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

ResultBox::ResultBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                     const QString& text, const QString& summary, const QString& details,
                     QDialogButtonBox::StandardButtons buttons)
    : QDialog(parent) {
    setWindowTitle(title);
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    auto* message = new QWidget;
    auto* message_layout = new QVBoxLayout(message);
    message_layout->setContentsMargins(0, 0, 0, 0);
    message_layout->addWidget(named(message_label(text), "message"));
    if (!summary.isEmpty())
        message_layout->addWidget(message_label(summary));
    message_layout->addStretch();
    message_area = new QScrollArea;
    message_area->setObjectName("messageArea");
    message_area->setFrameShape(QFrame::NoFrame);
    message_area->setWidgetResizable(true);
    message_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    message_area->setWidget(message);

    auto* icon_label = new QLabel;
    const int icon_size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon_label->setPixmap(style()->standardIcon(pixmap_of(icon)).pixmap(icon_size));
    icon_label->setAlignment(Qt::AlignTop);
    auto* top = new QHBoxLayout;
    top->addWidget(icon_label);
    top->addWidget(message_area, 1);
    layout->addLayout(top, 1);

    details_view = new QPlainTextEdit(details);
    details_view->setObjectName("details");
    details_view->setReadOnly(true);
    details_view->hide();
    layout->addWidget(details_view);

    auto* box = new QDialogButtonBox(buttons);
    if (!details.isEmpty()) {
        details_button = box->addButton("Details einblenden", QDialogButtonBox::ActionRole);
        details_button->setObjectName("detailsButton");
        connect(details_button, &QPushButton::clicked, this,
                [this] { show_details(details_view->isHidden()); });
    }
    connect(box, &QDialogButtonBox::clicked, this, [this, box](QAbstractButton* clicked) {
        const auto standard = box->standardButton(clicked);
        if (standard == QDialogButtonBox::NoButton)
            return;
        chosen = standard;
        done(box->buttonRole(clicked) == QDialogButtonBox::RejectRole ||
                     box->buttonRole(clicked) == QDialogButtonBox::NoRole
                 ? Rejected
                 : Accepted);
    });
    layout->addWidget(box);
    if (QPushButton* first = box->button(buttons & QDialogButtonBox::Yes ? QDialogButtonBox::Yes
                                                                         : QDialogButtonBox::Ok))
        first->setDefault(true);
    fit_to_screen();
}

void ResultBox::show_details(bool shown) {
    details_view->setVisible(shown);
    details_button->setText(shown ? "Details ausblenden" : "Details einblenden");
    fit_to_screen();
}

// The text area is as tall as its text, and unfolded details as tall as their lines, as
// far as the screen's free area lets them be with the rest of the box; beyond that they
// scroll. On a low screen the text and the details share the room.
void ResultBox::fit_to_screen() {
    const QScreen* where = parentWidget() ? parentWidget()->screen() : screen();
    const QRect area = where->availableGeometry();
    QWidget* message = message_area->widget();
    const int width = std::min(text_width, area.width() * 2 / 3);
    const int text_height = message->hasHeightForWidth() ? message->heightForWidth(width)
                                                         : message->sizeHint().height();
    const int line = details_view->fontMetrics().lineSpacing();
    const int details_height = details_view->isHidden() ? 0 : line * details_lines + 12;
    // What the box needs besides the text and the details, measured with both closed.
    message_area->setFixedSize(width + message_area->verticalScrollBar()->sizeHint().width(), 0);
    details_view->setFixedHeight(0);
    layout()->activate();
    const int others = sizeHint().height();
    // The frame's title bar and borders are not part of the box; leave room for them.
    const int frame_room = 48;
    const int room = std::max(0, area.height() - frame_room - others);
    // The details the user unfolded get their lines first, down to a few; the text what
    // is left, and at least as much where it needs it.
    const int fewest_details =
        details_view->isHidden() ? 0 : std::min(details_height, line * fewest_details_lines + 12);
    const int text_shown =
        std::min(text_height, std::max(room - details_height, (room - fewest_details) / 2));
    details_view->setFixedHeight(std::max(0, std::min(details_height, room - text_shown)));
    message_area->setFixedHeight(std::max(0, text_shown));
    layout()->activate();
    setMaximumSize(area.size());
    resize(sizeHint().boundedTo(area.size() - QSize(0, frame_room)));
    // Unfolding the details lengthens the box downwards: keep it on the screen.
    if (isVisible()) {
        QRect placed = frameGeometry();
        placed.moveBottom(std::min(placed.bottom(), area.bottom()));
        placed.moveTop(std::max(placed.top(), area.top()));
        move(placed.topLeft());
    }
}

} // namespace lumarek
