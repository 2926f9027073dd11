#include "app/settings_file.h"
#include "app/unhandled_error.h"
#include "engine/natural_key.h"
#include "engine/pdf_listing.h"
#include "ui/folder_dialog.h"
#include "ui/main_window.h"
#include "ui/numbering_form.h"

#include <QLabel>
#include <QListWidget>

namespace lumarek {

namespace {
// Each row keeps its file name apart from the numbered text, so that a drag hands back
// the name exactly, whatever it begins with.
constexpr int file_name_role = Qt::UserRole;
} // namespace

void Main::choose() {
    FolderDialog dialog(this, form->folder());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString previous = form->folder();
    form->set_folder(dialog.selected());
    try {
        load_files();
    } catch (...) {
        // The list still shows the previous folder's files: so must the field.
        form->set_folder(previous);
        handle_unhandled_error(std::current_exception());
        return;
    }
    save_settings(settings());
}

void Main::load_files() {
    files = list_pdf_names(form->folder());
    refresh();
    status->setText(QStringLiteral("%1 PDF-Dateien gefunden.").arg(files.size()));
    if (!files.isEmpty())
        load_preview();
}

void Main::refresh() {
    list->clear();
    const int first = form->values().start_no;
    for (int i = 0; i < files.size(); ++i) {
        auto* item = new QListWidgetItem(QString::number(first + i) + ":   " + files[i]);
        item->setData(file_name_role, files[i]);
        list->addItem(item);
    }
}

void Main::sync_files() {
    QStringList order;
    for (int row = 0; row < list->count(); ++row)
        order.push_back(list->item(row)->data(file_name_role).toString());
    files = order;
    refresh();
}

void Main::move(int d) {
    const int i = list->currentRow();
    const int j = i + d;
    if (i < 0 || j < 0 || j >= files.size())
        return;
    files.swapItemsAt(i, j);
    refresh();
    list->setCurrentRow(j);
}

void Main::resort() {
    natural_sort(files);
    refresh();
}

} // namespace lumarek
