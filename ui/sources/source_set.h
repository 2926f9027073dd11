#pragma once

#include "engine/run/file_facts.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class QFileSystemWatcher;
class QTimer;

namespace lumarek {

class BackgroundJob;

// The chosen folder's source files as the window knows them: whether each opens, why
// not, whether it is signed, its pages. The facts are learned off the GUI thread, each
// file's once while it stays unchanged, and learned anew when the folder changes on disk.
// The list's marks, the preview's pages and the copied index all read them from here.
class SourceSet : public QObject {
    Q_OBJECT
  public:
    explicit SourceSet(QObject* parent = nullptr);

    // Learns the facts of `names` in `folder` and of the folder's other PDFs, unless they
    // are known or being learned. Another folder forgets those of the one before.
    void take(const QString& folder, const QStringList& names);
    // The facts of each of `names` in `folder` are known and match the files on disk.
    bool knows(const QString& folder, const QStringList& names) const;
    // The facts last learned of the file; none before the first are.
    const FileFacts* facts(const QString& name) const;
    // The files whose facts are known: the folder's PDFs and the names asked for.
    QStringList names() const { return known->keys(); }

    // Learns the file's facts anew, opened with `password`. Passwords stay in memory, for
    // this folder only: choosing another forgets them.
    void set_password(const QString& name, const QString& password);
    // The passwords given for this folder's files, by name.
    const QHash<QString, QString>& passwords() const { return given_passwords; }

    // What tells a changed file: it is looked at on the GUI thread, so it must be cheap.
    struct Stamp {
        bool exists = false;
        qint64 size = 0;
        QDateTime modified;
        bool operator==(const Stamp&) const = default;
    };
    struct Known {
        Stamp stamp;
        FileFacts facts;
    };
    using Table = QHash<QString, Known>;
    // The facts as they stand, for a thread that reads them while newer ones arrive.
    std::shared_ptr<const Table> table() const { return known; }

  signals:
    // New facts have arrived.
    void changed();

  private:
    void learn();
    void watch_files();

    QString folder;
    // Every name asked for in this folder: a file the list shows that has left the folder
    // is still marked.
    QStringList wanted;
    QSet<QString> being_learned;
    QHash<QString, QString> given_passwords;
    std::shared_ptr<const Table> known;
    BackgroundJob* job = nullptr;
    QFileSystemWatcher* watcher = nullptr;
    // Gathers the events of a change made of many steps (a folder copied in) into one.
    QTimer* settle = nullptr;
};

} // namespace lumarek
