#include "config/constants.h"
#include "config/settings_file.h"
#include "config/unhandled_error.h"
#include "engine/rules/output_names.h"
#include "ui/dialogs/folder_dialog.h"
#include "ui/dialogs/user_prompts.h"
#include "ui/form/numbering_form.h"
#include "ui/list/attachment_list.h"
#include "ui/run/worker.h"
#include "ui/window/main_window.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

namespace lumarek {

namespace {

// A folder a run wrote. Known by its name alone: a case file may well be called like
// the index or the merged file.
bool is_output_folder(const QString& folder) {
    return QDir(folder).dirName() == QString::fromUtf8(output_folder_name);
}

} // namespace

// Numbered copies chosen as the source would be numbered again, the index and the merged
// file with them: the folder they came from is what the user most likely meant.
QString Main::source_folder_for(const QString& chosen) {
    if (!is_output_folder(chosen))
        return chosen;
    QDir parent(chosen);
    parent.cdUp();
    const QString above = QDir::toNativeSeparators(parent.absolutePath());
    const int answer = prompts().choose(
        this, APP,
        QStringLiteral("„%1“ ist ein Ausgabeordner von Lumarek: Die Dateien darin sind schon "
                       "nummeriert, und ein Anlagenverzeichnis oder eine zusammengeführte Datei "
                       "würde als Anlage mitnummeriert.\n\nStattdessen den übergeordneten Ordner "
                       "„%2“ nehmen?")
            .arg(QDir::toNativeSeparators(chosen), above),
        {"Übergeordneten Ordner nehmen", "Diesen Ordner nehmen", "Abbrechen"});
    if (answer == 0)
        return parent.absolutePath();
    return answer == 1 ? chosen : QString();
}

void Main::choose() {
    FolderDialog dialog(this, form->folder());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString chosen = source_folder_for(dialog.selected());
    if (chosen.isEmpty())
        return;
    const QString previous = form->folder();
    form->set_folder(chosen);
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
    // The facts of the folder before will not come: a run waiting for them goes ahead.
    start_waiting_run();
    password_checked.clear();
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
