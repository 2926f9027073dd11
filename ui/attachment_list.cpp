/*
 * Shows a folder's PDFs as a numbered list that the user puts in order with buttons, a natural
 * sort or drag and drop. The rows are drawn from file_order: row i stands for file_order[i], so
 * the two have to change together. A move, sort or drop builds a new order and hands it through
 * reorder to the history, whose callback show_order stores it, refills the rows and emits
 * order_changed. A change in the sources goes to mark_rows instead, which only renews icons,
 * colours and tooltips.
 */
#include "ui/attachment_list.h"

#include "engine/rules/natural_key.h"
#include "engine/rules/pdf_listing.h"
#include "engine/run/batch_run.h"
#include "ui/form_layout.h"
#include "ui/order_history.h"
#include "ui/order_list.h"
#include "ui/pdf_marks.h"
#include "ui/source_set.h"
#include "ui/wrapping_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace lumarek {

namespace {
// Each row keeps its file name apart from the numbered text, so that a click names the
// file exactly, whatever it begins with.
constexpr int file_name_role = Qt::UserRole;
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
    connect(list, &OrderList::row_dropped, this, &AttachmentList::drop_row);
    // An order from the history comes back through this callback. Apart from load_folder, only
    // show_order replaces file_order.
    order_history = new OrderHistory([this](const QStringList& order) { show_order(order); }, this);
    connect(list, &QListWidget::itemClicked, this, [this](const QListWidgetItem* item) {
        emit file_clicked(item->data(file_name_role).toString());
    });
    layout->addWidget(list, 1);

    auto* up = new QPushButton("Nach oben");
    auto* down = new QPushButton("Nach unten");
    auto* sort = new QPushButton("Neu sortieren");
    sort->setToolTip("Stellt die natürliche Reihenfolge der Dateinamen wieder her. "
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

    connect(sources, &SourceSet::changed, this, &AttachmentList::mark_rows);
}

void AttachmentList::load_folder(const QString& folder) {
    QStringList names = list_pdf_names(folder);
    // Both this call and pdf_marks read names, so it is moved into file_order only after them. The
    // marks must also be in place before fill_rows, which reads them for each row.
    sources->take(folder, names);
    marks = pdf_marks(*sources, names);
    file_order = std::move(names);
    // The steps of the previous order cannot be taken back into another listing.
    order_history->clear();
    fill_rows();
}

void AttachmentList::number_from(int start_no) {
    first_number = start_no;
    fill_rows();
}

// court_naming holds a value only while court file names are wanted. Its presence is what
// fill_rows and mark_rows test to choose between the copies' names and the source names.
void AttachmentList::name_copies_as(const NumberingOptions& options) {
    if (options.court_file_names)
        court_naming = options;
    else
        court_naming.reset();
    fill_rows();
}

void AttachmentList::move_current(int step) {
    const int from = list->currentRow();
    // Without a current row, from is -1 and nothing moves. The ends are stops, not a wrap: in a
    // list of 4, row 3 with step +1 gives 4, which is refused.
    const int to = from + step;
    if (from < 0 || to < 0 || to >= file_order.size())
        return;
    QStringList order = file_order;
    order.swapItemsAt(from, to);
    reorder("Verschieben", order);
    // Refilling clears the list and with it the current row. Setting it to the new place lets
    // repeated clicks carry the same file further.
    list->setCurrentRow(to);
}

void AttachmentList::resort() {
    QStringList order = file_order;
    natural_sort(order);
    reorder("Neu sortieren", order);
}

void AttachmentList::drop_row(int from, int place) {
    // place is the gap the row was dropped into, counted while the row is still in the list.
    // Taking the row out shifts later gaps down by one: in A B C D, dropping row 0 into gap 2
    // gives to = 1, hence B A C D. Dropping row 3 into gap 1 needs no correction. The gaps on
    // either side of the row itself give to = from, an unchanged order.
    const int to = place > from ? place - 1 : place;
    QStringList order = file_order;
    order.move(from, to);
    reorder("Verschieben", order);
}

// The rows are filled anew even when the order stays, as the buttons always did.
void AttachmentList::reorder(const QString& what, const QStringList& order) {
    // An unchanged order adds no step to the history, so undo has no empty steps to pass through,
    // and order_changed is not emitted from here.
    if (order == file_order)
        fill_rows();
    else
        order_history->change(what, file_order, order);
}

void AttachmentList::show_order(const QStringList& order) {
    file_order = order;
    fill_rows();
    // Emitted here rather than in fill_rows, so that new numbers or new copy names do not count as
    // a change of order. The rows already show the new order by then.
    emit order_changed();
}

void AttachmentList::fill_rows() {
    list->clear();
    // copy_names gets the files in their present order, and its result is read by the same index
    // as file_order. It is therefore computed again on each refill.
    const QStringList shown = court_naming ? copy_names(*court_naming, file_order) : file_order;
    for (int i = 0; i < file_order.size(); ++i) {
        // With first_number 5, the third row (i = 2) begins with "7:".
        auto* item = new QListWidgetItem(QString::number(first_number + i) + ":   " + shown[i]);
        item->setData(file_name_role, file_order[i]);
        // A drop goes between rows, never onto one.
        item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);
        mark(item, file_order[i], shown[i]);
        list->addItem(item);
    }
}

// In place, so that the current row and the scrolled position stay.
void AttachmentList::mark_rows() {
    // Relies on fill_rows having made one row per entry of file_order, since the row number
    // indexes both file_order and shown.
    marks = pdf_marks(*sources, file_order);
    const QStringList shown = court_naming ? copy_names(*court_naming, file_order) : file_order;
    for (int row = 0; row < list->count(); ++row)
        mark(list->item(row), file_order[row], shown[row]);
}

// Sets or clears icon, colour and tooltip in every case, because mark_rows passes rows that may
// still carry an earlier state. A file that cannot be opened is shown as such even if it is also
// among the signed ones.
void AttachmentList::mark(QListWidgetItem* item, const QString& name, const QString& shown) {
    QStringList tips;
    const auto failure = marks.unopenable.constFind(name);
    if (failure != marks.unopenable.cend()) {
        item->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
        item->setForeground(QColor(0xb0, 0x00, 0x20));
        tips << "Kann nicht geöffnet werden: " + failure->message;
    } else if (marks.signed_files.contains(name)) {
        item->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
        // An empty value removes a red left from before, so that the list's own text colour
        // applies again.
        item->setData(Qt::ForegroundRole, {});
        tips << signed_file_note;
    } else {
        item->setIcon({});
        item->setData(Qt::ForegroundRole, {});
    }
    if (shown != name)
        tips << "Quelldatei: " + name;
    item->setToolTip(tips.join('\n'));
}

} // namespace lumarek
