#include "config/settings_file.h"
#include "config/unhandled_error.h"
#include "ui/attachment_list.h"
#include "ui/folder_dialog.h"
#include "ui/main_window.h"
#include "ui/numbering_form.h"
#include "ui/worker.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

namespace lumarek {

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

void Main::reread_folder() {
    if (!QFileInfo(form->folder()).isDir()) {
        status->setText("Bitte zuerst einen Ordner auswählen.");
        return;
    }
    try {
        load_files();
    } catch (...) {
        handle_unhandled_error(std::current_exception());
    }
}

void Main::load_files() {
    attachments->load_folder(form->folder());
    // The bar told of the last run over another listing; a run still going keeps it.
    if (!worker || !worker->isRunning()) {
        progress->reset();
        progress_text->clear();
    }
    const QStringList& files = attachments->files();
    status->setText(QStringLiteral("%1 PDF-Dateien gefunden.").arg(files.size()));
    if (!files.isEmpty())
        load_preview();
}

} // namespace lumarek
