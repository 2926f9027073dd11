/*
 * Keeps a table of facts about one folder's files, refreshed in the background and replaced as a
 * whole. A new request, a password or a settled disk event leads to learn(), which hands the
 * names, the passwords and the current table to learn_facts() on the pool's thread. The result
 * becomes the new table, renews the watched paths and is announced with changed(). A table is not
 * altered once it is in place, so another thread can go on reading an old one.
 */
#include "ui/sources/source_set.h"

#include "engine/office/office_conversion.h"
#include "engine/rules/pdf_listing.h"
#include "ui/background/background_job.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <exception>

namespace lumarek {

namespace {

// Each disk event restarts the timer: events at 0, 100 and 200 ms lead to one pass at about 350
// ms.
constexpr int settle_ms = 150;

// Its own thread: learning a folder never waits behind a render or a survey.
QThreadPool* fact_threads() {
    static QThreadPool* const pool = application_pool(1);
    return pool;
}

// A missing file gets the default stamp, so two looks at a file that stays missing compare equal.
SourceSet::Stamp stamp_of(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {true, info.size(), info.lastModified()};
}

// On the pool's thread. Facts of a file whose stamp is unchanged are taken over.
std::shared_ptr<const SourceSet::Table> learn_facts(const QString& folder, QStringList names,
                                                    const SourceSet::Table& before,
                                                    const QHash<QString, QString>& passwords,
                                                    const std::atomic_bool& stop) {
    try {
        for (const QString& name : list_source_names(folder))
            if (!names.contains(name))
                names << name;
    } catch (const std::exception&) {
        // A folder gone or unreadable: the names asked for are still marked.
    }
    // Office documents not yet known are converted in one start of LibreOffice, not one
    // start each as their facts are learned.
    std::vector<std::string> documents;
    for (const QString& name : names) {
        const QString path = QDir(folder).filePath(name);
        const auto earlier = before.constFind(name);
        if (has_office_suffix(name) &&
            (earlier == before.cend() || earlier->stamp != stamp_of(path)))
            documents.push_back(path.toStdString());
    }
    if (!documents.empty() && office_converter_available())
        convert_office_documents(documents, {}, &stop);
    auto table = std::make_shared<SourceSet::Table>();
    for (const QString& name : names) {
        // A stopped pass returns a table that holds just the files reached so far.
        if (stop)
            break;
        const QString path = QDir(folder).filePath(name);
        // Taken before the file is read: a change while it is read shows as a stale stamp.
        SourceSet::Known entry{stamp_of(path), {}};
        const auto earlier = before.constFind(name);
        // Equal stamps are not enough: a file missing both times has equal empty stamps, yet its
        // facts are asked for again.
        if (earlier != before.cend() && earlier->stamp == entry.stamp && entry.stamp.exists)
            entry.facts = earlier->facts;
        else
            entry.facts = file_facts(path.toStdString(), passwords.value(name).toStdString());
        table->insert(name, std::move(entry));
    }
    return table;
}

} // namespace

SourceSet::SourceSet(QObject* parent)
    : QObject(parent), known(std::make_shared<const Table>()),
      job(new BackgroundJob(fact_threads(), this)), watcher(new QFileSystemWatcher(this)),
      settle(new QTimer(this)) {
    settle->setSingleShot(true);
    settle->setInterval(settle_ms);
    connect(settle, &QTimer::timeout, this, &SourceSet::learn);
    connect(watcher, &QFileSystemWatcher::directoryChanged, settle, qOverload<>(&QTimer::start));
    connect(watcher, &QFileSystemWatcher::fileChanged, settle, qOverload<>(&QTimer::start));
}

void SourceSet::take(const QString& chosen, const QStringList& names) {
    if (chosen != folder) {
        folder = chosen;
        wanted.clear();
        given_passwords.clear();
        // Facts and passwords are keyed by name alone, so those of the old folder would otherwise
        // be taken for files of the same name in the new one.
        known = std::make_shared<const Table>();
        if (!watcher->files().isEmpty())
            watcher->removePaths(watcher->files());
        if (!watcher->directories().isEmpty())
            watcher->removePaths(watcher->directories());
        if (QFileInfo(folder).isDir())
            watcher->addPath(folder);
    }
    bool asked_before = true;
    for (const QString& name : names) {
        if (!wanted.contains(name)) {
            wanted << name;
            asked_before = false;
        }
    }
    if (knows(folder, names))
        return;
    // A pass under way that already includes these names is left to finish. A name added just now
    // is not in it, so it needs a new pass.
    if (asked_before && job->busy()) {
        bool covered = true;
        for (const QString& name : names)
            covered = covered && being_learned.contains(name);
        if (covered)
            return;
    }
    learn();
}

// Looks at each file on disk again, so a file changed since the last pass counts as unknown. A
// missing file counts as known once a pass has recorded it as missing.
bool SourceSet::knows(const QString& asked, const QStringList& names) const {
    if (asked != folder)
        return false;
    for (const QString& name : names) {
        const auto entry = known->constFind(name);
        if (entry == known->cend() || entry->stamp != stamp_of(QDir(folder).filePath(name)))
            return false;
    }
    return true;
}

void SourceSet::set_password(const QString& name, const QString& password) {
    given_passwords.insert(name, password);
    // The password does not change the file's stamp, so learn_facts() would take over the old
    // facts if the entry stayed. It is removed from a copy because others may hold the current
    // table.
    auto forgotten = std::make_shared<Table>(*known);
    forgotten->remove(name);
    known = std::move(forgotten);
    if (!wanted.contains(name))
        wanted << name;
    learn();
}

// The pointer leads into the current table. It must not be kept past the next change of facts,
// which may free that table.
const FileFacts* SourceSet::facts(const QString& name) const {
    const auto entry = known->constFind(name);
    return entry == known->cend() ? nullptr : &entry->facts;
}

void SourceSet::learn() {
    // This pass covers the events the timer was still gathering.
    settle->stop();
    being_learned = QSet<QString>(wanted.cbegin(), wanted.cend());
    job->run(
        [folder = folder, names = wanted, before = known,
         passwords = given_passwords](const std::atomic_bool& stop) {
            return learn_facts(folder, names, *before, passwords, stop);
        },
        [this, learned_in = folder](std::shared_ptr<const Table> table) {
            // The user may have chosen another folder while the pass ran; its table would put
            // facts on the wrong files.
            if (learned_in != folder)
                return;
            known = std::move(table);
            being_learned.clear();
            watch_files();
            emit changed();
        });
}

// A file replaced by saving it anew leaves the watcher: it is watched again here.
void SourceSet::watch_files() {
    if (!watcher->files().isEmpty())
        watcher->removePaths(watcher->files());
    QStringList paths;
    for (auto entry = known->cbegin(); entry != known->cend(); ++entry)
        if (entry->stamp.exists)
            paths << QDir(folder).filePath(entry.key());
    if (!paths.isEmpty())
        watcher->addPaths(paths);
    if (watcher->directories().isEmpty() && QFileInfo(folder).isDir())
        watcher->addPath(folder);
}

} // namespace lumarek
