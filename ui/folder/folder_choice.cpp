#include "ui/folder/folder_choice.h"

#include "config/constants.h"
#include "config/settings_file.h"
#include "config/unhandled_error.h"
#include "engine/rules/output_names.h"
#include "engine/rules/pdf_listing.h"
#include "ui/dialogs/folder_dialog.h"
#include "ui/dialogs/user_prompts.h"
#include "ui/form/numbering_form.h"
#include "ui/list/attachment_list.h"
#include "ui/sources/source_set.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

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

namespace {

QString counted(qsizetype count, const char* one, const char* more) {
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(count == 1 ? one : more));
}

// What the listing found. A folder of PDFs only is told as it always was; photos and office
// documents are named apart, as they are no PDFs yet.
QString found_text(const QStringList& files) {
    const auto images = std::count_if(files.begin(), files.end(), has_image_suffix);
    const auto documents = std::count_if(files.begin(), files.end(), has_office_suffix);
    if (images == 0 && documents == 0)
        return QStringLiteral("%1 PDF-Dateien gefunden.").arg(files.size());
    QStringList kinds;
    if (const auto pdfs = files.size() - images - documents; pdfs > 0)
        kinds << counted(pdfs, "PDF-Datei", "PDF-Dateien");
    if (images > 0)
        kinds << counted(images, "Bild", "Bilder");
    if (documents > 0)
        kinds << counted(documents, "Office-Dokument", "Office-Dokumente");
    return QStringLiteral("%1 Dateien gefunden: %2.").arg(files.size()).arg(kinds.join(", "));
}

} // namespace

void FolderChoice::load_files() {
    attachments->load_folder(form->folder());
    password_checked.clear();
    emit listed();
    const QStringList& files = attachments->files();
    emit reported(found_text(files));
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
