#include "ui/folder/folder_choice.h"

#include "config/constants.h"
#include "config/settings_file.h"
#include "config/unhandled_error.h"
#include "engine/rules/output_names.h"
#include "ui/dialogs/folder_dialog.h"
#include "ui/dialogs/user_prompts.h"
#include "ui/form/numbering_form.h"
#include "ui/list/attachment_list.h"
#include "ui/sources/source_set.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace lumarek {

namespace {

// A folder a run wrote. Known by its name alone: a case file may well be called like
// the index or the merged file.
bool is_output_folder(const QString& folder) {
    return QDir(folder).dirName() == QString::fromUtf8(output_folder_name);
}

} // namespace

FolderChoice::FolderChoice(QWidget* window, NumberingForm* form, AttachmentList* attachments,
                           SourceSet* sources, std::function<Settings()> settings)
    : QObject(window), window(window), form(form), attachments(attachments), sources(sources),
      settings(std::move(settings)) {
    connect(sources, &SourceSet::changed, this, &FolderChoice::on_sources_changed);
}

// Numbered copies chosen as the source would be numbered again, the index and the merged
// file with them: the folder they came from is what the user most likely meant.
QString FolderChoice::source_folder_for(const QString& chosen) {
    if (!is_output_folder(chosen))
        return chosen;
    QDir parent(chosen);
    parent.cdUp();
    const QString above = QDir::toNativeSeparators(parent.absolutePath());
    const int answer = prompts().choose(
        window, APP,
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

void FolderChoice::choose() {
    FolderDialog dialog(window, form->folder());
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

void FolderChoice::reread_folder() {
    if (!QFileInfo(form->folder()).isDir()) {
        emit reported("Bitte zuerst einen Ordner auswählen.");
        return;
    }
    try {
        load_files();
    } catch (...) {
        handle_unhandled_error(std::current_exception());
    }
}

void FolderChoice::load_files() {
    attachments->load_folder(form->folder());
    password_checked.clear();
    emit listed();
    const QStringList& files = attachments->files();
    emit reported(QStringLiteral("%1 PDF-Dateien gefunden.").arg(files.size()));
    // Also for a folder without PDFs: the previous folder's pages must leave the preview.
    emit preview_wanted();
}

void FolderChoice::ask_password(const QString& name) {
    prompt_for_password(name, false);
}

void FolderChoice::prompt_for_password(const QString& name, bool again) {
    const QString wrong = again ? QStringLiteral("Das Kennwort war falsch.\n\n") : QString();
    QString password;
    if (!prompts().get_password(window, APP,
                                wrong + QStringLiteral("Kennwort zum Öffnen von „%1“:\n(Es bleibt "
                                                       "nur bis zur Wahl eines anderen Ordners im "
                                                       "Speicher.)")
                                            .arg(name),
                                password) ||
        password.isEmpty())
        return;
    password_checked = name;
    emit reported(QStringLiteral("Das Kennwort für „%1“ wird geprüft…").arg(name));
    sources->set_password(name, password);
}

void FolderChoice::on_sources_changed() {
    if (password_checked.isEmpty())
        return;
    const FileFacts* facts = sources->facts(password_checked);
    if (!facts)
        return;
    const QString name = password_checked;
    password_checked.clear();
    emit reported(
        facts->opens
            ? QStringLiteral("„%1“ lässt sich mit dem Kennwort öffnen.").arg(name)
            : QStringLiteral("„%1“: %2").arg(name, QString::fromStdString(facts->failure)));
    // The file still wants a password: the one given was wrong. Asked once the set has
    // told everyone else of the file, not from within its signal.
    if (!facts->opens && facts->failure_kind == ErrorKind::NeedsPassword)
        QTimer::singleShot(0, this, [this, name] {
            if (attachments->files().contains(name))
                prompt_for_password(name, true);
        });
}

} // namespace lumarek
