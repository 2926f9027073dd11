#pragma once

#include "engine/rules/settings_object.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace lumarek {

class AttachmentList;
class NumberingForm;
class SourceSet;

// The source folder: choosing it, listing its PDFs, and the passwords of its files.
class FolderChoice : public QObject {
    Q_OBJECT
  public:
    // `window` is the parent of the dialogs; `settings` gives the window's settings object
    // with the form's values laid over it, stored once a folder is chosen.
    FolderChoice(QWidget* window, NumberingForm* form, AttachmentList* attachments,
                 SourceSet* sources, std::function<Settings()> settings);

  public slots:
    // Lets the user pick the source folder and lists its PDFs.
    void choose();
    // Lists the PDFs of the folder field's folder. Throws when the folder cannot be read,
    // leaving the list and the status line as they were.
    void load_files();
    // Lists the folder anew, for files added or removed since; a failure is reported.
    void reread_folder();
    // Asks for the password of a file that has one and has the set learn it anew; a wrong
    // one is asked for again, until the user cancels.
    void ask_password(const QString& name);

  signals:
    // For the status line.
    void reported(const QString& text);
    // The folder was listed anew.
    void listed();
    // The listed folder's files are to be previewed, none as well.
    void preview_wanted();

  private:
    // The folder to list for the one chosen; empty when the user called it off.
    QString source_folder_for(const QString& chosen);
    void on_sources_changed();
    // `again`: the password given before was wrong, and the prompt says so.
    void prompt_for_password(const QString& name, bool again);

    QWidget* const window;
    NumberingForm* const form;
    AttachmentList* const attachments;
    SourceSet* const sources;
    const std::function<Settings()> settings;
    // The file whose password the set is checking.
    QString password_checked;
};

} // namespace lumarek
