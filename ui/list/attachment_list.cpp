#include "ui/list/attachment_list.h"

#include "engine/rules/natural_key.h"
#include "engine/rules/pdf_listing.h"
#include "engine/run/batch_run.h"
#include "ui/list/order_history.h"
#include "ui/list/order_list.h"
#include "ui/sources/pdf_marks.h"
#include "ui/sources/source_set.h"
#include "ui/widgets/form_layout.h"
#include "ui/widgets/wrapping_row.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace lumarek {

namespace {
// Each row keeps its file name apart from the numbered text, so that a click names the
// file exactly, whatever it begins with.
constexpr int file_name_role = Qt::UserRole;

// Puts a row's button at its right end instead of over the whole row, so that clicks,
// double-clicks and drags on the row reach the list. Rows ask for no width of their own:
// the list never scrolls sideways, a long name is elided in the middle and the button
// stays in view.
class RowButtonDelegate : public QStyledItemDelegate {
  public:
    explicit RowButtonDelegate(QListWidget* list) : QStyledItemDelegate(list), list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {0, QStyledItemDelegate::sizeHint(option, index).height()};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, beside_button(option, index), index);
    }

    // An elided row's tool tip begins with its whole text.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        QStyleOptionViewItem shown = beside_button(option, index);
        initStyleOption(&shown, index);
        const QRect text_area =
            view->style()->subElementRect(QStyle::SE_ItemViewItemText, &shown, view);
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &shown, view);
        QStringList tips;
        if (shown.fontMetrics.horizontalAdvance(shown.text) > text_area.width() - 2 * margin - 2)
            tips << shown.text;
        if (const QString notes = index.data(Qt::ToolTipRole).toString(); !notes.isEmpty())
            tips << notes;
        if (tips.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPos(), tips.join('\n'), view);
        return true;
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override {
        const QSize size = editor->sizeHint().boundedTo(option.rect.size());
        editor->setGeometry(QStyle::alignedRect(option.direction, Qt::AlignRight | Qt::AlignVCenter,
                                                size, option.rect));
    }

  private:
    // The text of the row with the button ends before it.
    QStyleOptionViewItem beside_button(const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
        QStyleOptionViewItem shortened = option;
        if (const QWidget* button = list->indexWidget(index))
            shortened.rect.setRight(button->geometry().left() - 1);
        return shortened;
    }

    QListWidget* const list;
};
} // namespace

AttachmentList::AttachmentList(SourceSet* sources, int start_no, QWidget* parent)
    : QWidget(parent), sources(sources), first_number(start_no) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(row_gap);

    // A label with a buddy reads a single "&" as a shortcut marker: "&&" shows as "&".
    auto* label = new QLabel("Reihenfolge der PDFs – per Drag && Drop verschieben:");
    label->setWordWrap(true);
    layout->addWidget(label);
    list = named(new OrderList, "list");
    label->setBuddy(list);
    list->setAccessibleName("Reihenfolge der PDFs");
    list->setItemDelegate(new RowButtonDelegate(list));
    list->setTextElideMode(Qt::ElideMiddle);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(list, &OrderList::row_dropped, this, &AttachmentList::drop_row);
    order_history = new OrderHistory([this](const QStringList& order) { show_order(order); }, this);
    connect(list, &QListWidget::itemClicked, this, [this](const QListWidgetItem* item) {
        emit file_clicked(item->data(file_name_role).toString());
    });
    connect(list, &QListWidget::itemDoubleClicked, this, [this](const QListWidgetItem* item) {
        const QString name = item->data(file_name_role).toString();
        if (needs_password(name))
            emit password_wanted(name);
    });
    take_out_action = new QAction("Aus der Liste nehmen", list);
    take_out_action->setShortcut(QKeySequence::Delete);
    take_out_action->setShortcutContext(Qt::WidgetShortcut);
    connect(take_out_action, &QAction::triggered, this, [this] {
        if (const QString name = current_file(); !name.isEmpty())
            take_out({name});
    });
    password_action = new QAction("Kennwort eingeben…", list);
    connect(password_action, &QAction::triggered, this, [this] {
        if (const QString name = current_file(); needs_password(name))
            emit password_wanted(name);
    });
    list->addAction(take_out_action);
    list->addAction(password_action);
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(list, &QListWidget::currentRowChanged, this, &AttachmentList::follow_current_row);
    layout->addWidget(list, 1);
    left_out_note = named(new QLabel, "left_out");
    left_out_note->setWordWrap(true);
    left_out_note->hide();
    layout->addWidget(left_out_note);

    auto* up = new QPushButton("Nach oben");
    auto* down = new QPushButton("Nach unten");
    auto* sort = new QPushButton("Neu sortieren");
    sort->setToolTip("Sortiert die Liste wieder nach den Dateinamen: Ihre eigene Reihenfolge "
                     "geht dabei verloren, aus der Liste genommene Dateien kommen zurück. "
                     "Rückgängig mit Strg+Z (Menü „Bearbeiten“).");
    connect(up, &QPushButton::clicked, this, [this] { move_current(-1); });
    connect(down, &QPushButton::clicked, this, [this] { move_current(+1); });
    connect(sort, &QPushButton::clicked, this, &AttachmentList::resort);
    auto* copy_index = named(new QPushButton("Verzeichnis kopieren"), "copy_index");
    copy_index->setToolTip("Kopiert das Anlagenverzeichnis dieser Liste als Tabelle in die "
                           "Zwischenablage, zum Einfügen in den Schriftsatz.");
    connect(copy_index, &QPushButton::clicked, this, &AttachmentList::copy_index_clicked);
    auto* move_buttons = new QHBoxLayout;
    move_buttons->addWidget(up);
    move_buttons->addWidget(down);
    auto* other_buttons = new QHBoxLayout;
    other_buttons->addWidget(sort);
    other_buttons->addStretch();
    other_buttons->addWidget(copy_index);
    // Beside the list in a narrow column the buttons take two rows.
    layout->addLayout(new WrappingRow(move_buttons, other_buttons, row_gap));

    connect(sources, &SourceSet::changed, this, &AttachmentList::follow_folder);
    connect(sources, &SourceSet::changed, this, &AttachmentList::mark_rows);
}

void AttachmentList::load_folder(const QString& chosen) {
    QStringList names = list_source_names(chosen);
    folder = chosen;
    arrived.clear();
    sources->take(folder, names);
    marks = pdf_marks(*sources, names);
    file_order = std::move(names);
    failed_in_run.clear();
    left_out_files.clear();
    // The steps of the previous order cannot be taken back into another listing.
    order_history->clear();
    fill_rows();
    show_left_out();
}

void AttachmentList::mark_failed_in_run(const QHash<QString, OpenFailure>& failed) {
    failed_in_run = failed;
    mark_rows();
}

void AttachmentList::number_from(int start_no) {
    first_number = start_no;
    fill_rows();
}

void AttachmentList::name_copies_as(const NumberingOptions& options) {
    if (options.court_file_names)
        court_naming = options;
    else
        court_naming.reset();
    fill_rows();
}

void AttachmentList::move_current(int step) {
    const int from = list->currentRow();
    const int to = from + step;
    if (from < 0 || to < 0 || to >= file_order.size())
        return;
    QStringList order = file_order;
    order.swapItemsAt(from, to);
    reorder("Verschieben", order);
    list->setCurrentRow(to);
}

void AttachmentList::resort() {
    QStringList order = file_order + left_out_files;
    left_out_files.clear();
    arrived.clear();
    show_left_out();
    natural_sort(order);
    reorder("Neu sortieren", order);
}

// The current row stays where it was, the next file taking its place, so that the next
// Entf takes out the file the user sees there.
void AttachmentList::take_out(const QStringList& names) {
    const int row = list->currentRow();
    QStringList order = file_order;
    for (const QString& name : names)
        order.removeAll(name);
    reorder("Aus der Liste nehmen", order);
    if (row >= 0 && list->count() > 0)
        list->setCurrentRow(std::min(row, list->count() - 1));
}

void AttachmentList::show_left_out() {
    const qsizetype count = left_out_files.size();
    left_out_note->setVisible(count > 0);
    left_out_note->setText(
        count == 1 ? QStringLiteral("1 Datei aus der Liste genommen; „Neu sortieren“ holt sie "
                                    "zurück.")
                   : QStringLiteral("%1 Dateien aus der Liste genommen; „Neu sortieren“ holt sie "
                                    "zurück.")
                         .arg(count));
    left_out_note->setToolTip(left_out_files.join('\n'));
}

// The set learns the folder anew when it changes on disk: files gone leave the list and
// new ones are appended, marked, so that the user's order stays for the rest and a run
// never looks for a file that is gone.
void AttachmentList::follow_folder() {
    if (folder.isEmpty())
        return;
    QStringList listed;
    try {
        listed = list_source_names(folder);
    } catch (const std::exception&) {
        return; // the folder is gone: its files stay marked as not found
    }
    QStringList order;
    for (const QString& name : file_order)
        if (listed.contains(name))
            order << name;
    const qsizetype gone = file_order.size() - order.size();
    left_out_files.removeIf([&](const QString& name) { return !listed.contains(name); });
    qsizetype added = 0;
    for (const QString& name : listed) {
        if (!file_order.contains(name) && !left_out_files.contains(name)) {
            order << name;
            arrived.insert(name);
            ++added;
        }
    }
    if (gone == 0 && added == 0)
        return;
    // Earlier orders may name files that are gone: they can no longer be taken back.
    file_order.removeIf([&](const QString& name) { return !listed.contains(name); });
    order_history->clear();
    show_order(order);
    QStringList parts;
    if (added > 0)
        parts << (added == 1 ? QStringLiteral("1 neue PDF-Datei angehängt")
                             : QStringLiteral("%1 neue PDF-Dateien angehängt").arg(added));
    if (gone > 0)
        parts << (gone == 1 ? QStringLiteral("1 nicht mehr vorhandene entfernt")
                            : QStringLiteral("%1 nicht mehr vorhandene entfernt").arg(gone));
    emit reported(QStringLiteral("Der Ordner hat sich geändert: %1.").arg(parts.join(", ")));
}

QString AttachmentList::current_file() const {
    const QListWidgetItem* item = list->currentItem();
    return item ? item->data(file_name_role).toString() : QString();
}

bool AttachmentList::needs_password(const QString& name) const {
    const auto failure = marks.unopenable.constFind(name);
    return failure != marks.unopenable.cend() && failure->kind == ErrorKind::NeedsPassword;
}

// The current row carries the button that takes its file out of the list; the actions of
// the context menu follow the current file.
void AttachmentList::follow_current_row() {
    const QString name = current_file();
    take_out_action->setEnabled(!name.isEmpty());
    password_action->setEnabled(needs_password(name));
    if (button_row.isValid())
        list->setIndexWidget(button_row, nullptr);
    button_row = QPersistentModelIndex();
    QListWidgetItem* item = list->currentItem();
    if (!item)
        return;
    auto* button = named(new QToolButton, "take_out_row");
    button->setAutoRaise(true);
    // The view hands the current row's widget the focus unless it takes none: the list
    // keeps it, so that Entf reaches the list after a click on a row as well.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    button->setToolTip(take_out_action->text());
    button->setAccessibleName(take_out_action->text());
    // Queued: the click must not remove the row that holds the button while it is handled.
    connect(
        button, &QToolButton::clicked, this, [this, name] { take_out({name}); },
        Qt::QueuedConnection);
    list->setItemWidget(item, button);
    button_row = list->indexFromItem(item);
}

void AttachmentList::drop_row(int from, int place) {
    const int to = place > from ? place - 1 : place;
    QStringList order = file_order;
    order.move(from, to);
    reorder("Verschieben", order);
}

// The rows are filled anew even when the order stays, as the buttons always did.
void AttachmentList::reorder(const QString& what, const QStringList& order) {
    if (order == file_order)
        fill_rows();
    else
        order_history->change(what, file_order, order);
}

// Files of the folder that the order lacks are left out; undo and redo bring them back
// and take them out again.
void AttachmentList::show_order(const QStringList& order) {
    const QStringList known = file_order + left_out_files;
    left_out_files.clear();
    for (const QString& name : known)
        if (!order.contains(name))
            left_out_files << name;
    file_order = order;
    show_left_out();
    fill_rows();
    emit order_changed();
}

void AttachmentList::fill_rows() {
    list->clear();
    const QStringList texts = row_texts();
    for (int i = 0; i < file_order.size(); ++i) {
        auto* item = new QListWidgetItem(texts[i]);
        item->setData(file_name_role, file_order[i]);
        // A drop goes between rows, never onto one.
        item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);
        mark(item, file_order[i]);
        list->addItem(item);
    }
}

// In place, so that the current row and the scrolled position stay.
void AttachmentList::mark_rows() {
    marks = pdf_marks(*sources, file_order);
    password_action->setEnabled(needs_password(current_file()));
    const QStringList texts = row_texts();
    for (int row = 0; row < list->count(); ++row) {
        list->item(row)->setText(texts[row]);
        mark(list->item(row), file_order[row]);
    }
}

// With names for the courts, a row shows the file's own name, then the name of its copy.
// Those names carry the numbers the run gives when it leaves out the files that cannot be
// numbered ("Ohne sie nummerieren"), as the run's own naming does; such a file gets no
// copy, so no name.
QStringList AttachmentList::row_texts() const {
    QStringList texts;
    if (!court_naming) {
        for (int i = 0; i < file_order.size(); ++i)
            texts << QString::number(first_number + i) + ":   " + file_order[i];
        return texts;
    }
    QStringList numbered;
    for (const QString& name : file_order)
        if (!marks.unopenable.contains(name))
            numbered << name;
    const QStringList copies = copy_names(*court_naming, numbered);
    qsizetype next = 0;
    for (const QString& name : file_order)
        texts << (marks.unopenable.contains(name)
                      ? name
                      : name + QStringLiteral("   →   ") + copies[next++]);
    return texts;
}

// A mark is an icon, a colour and a tool tip; screen readers hear it with the row's name
// and read the tool tip as its description.
void AttachmentList::mark(QListWidgetItem* item, const QString& name) {
    QStringList tips;
    QStringList heard;
    const auto failure = marks.unopenable.constFind(name);
    if (failure != marks.unopenable.cend() && failure->kind == ErrorKind::NeedsConverter) {
        // Nothing is wrong with the document; this computer only cannot convert it.
        item->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
        item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        tips << failure->message;
        heard << QStringLiteral("Nicht umwandelbar");
    } else if (failure != marks.unopenable.cend()) {
        item->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
        item->setForeground(QColor(0xb0, 0x00, 0x20));
        const QString what = failure->opens ? QStringLiteral("Kann nicht nummeriert werden")
                                            : QStringLiteral("Kann nicht geöffnet werden");
        tips << what + ": " + failure->message;
        heard << (failure->kind == ErrorKind::NeedsPassword
                      ? QStringLiteral("Mit Kennwort geschützt")
                      : what);
        if (failure->kind == ErrorKind::NeedsPassword)
            tips << "Doppelklick: Kennwort eingeben";
        if (court_naming)
            tips << "Ohne Nummer: Die folgenden Anlagen rücken auf, wenn der Lauf ohne sie "
                    "nummeriert.";
    } else if (const auto run_failure = failed_in_run.constFind(name);
               run_failure != failed_in_run.cend()) {
        item->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
        item->setForeground(QColor(0xb0, 0x00, 0x20));
        tips << "Beim letzten Lauf nicht nummeriert: " + run_failure->message;
        heard << "Beim letzten Lauf nicht nummeriert";
    } else if (marks.signed_files.contains(name)) {
        item->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
        item->setData(Qt::ForegroundRole, {});
        tips << signed_file_note;
        heard << "Digital signiert";
    } else {
        item->setIcon({});
        item->setData(Qt::ForegroundRole, {});
    }
    if (arrived.contains(name)) {
        tips << "Neu im Ordner: an das Ende der Liste gestellt";
        heard << "Neu im Ordner";
    }
    QFont font = list->font();
    font.setBold(arrived.contains(name));
    item->setFont(font);
    item->setToolTip(tips.join('\n'));
    item->setData(Qt::AccessibleTextRole, (QStringList{item->text()} + heard).join(", "));
    item->setData(Qt::AccessibleDescriptionRole, tips.join('\n'));
}

} // namespace lumarek
