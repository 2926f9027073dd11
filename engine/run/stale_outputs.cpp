/*
 * Finds PDFs in the output folder that do not belong to the current run, moves files to the trash
 * and words the result for the user. stale_outputs compares what lies in the folder with the names
 * the run gives, and only reads. move_outdated_to_trash builds on move_to_trash and splits the
 * names into moved and left, which outdated_outputs_note turns into sentences. The two hint
 * functions pass on lists of names that the caller has already gathered.
 */
#include "engine/run/stale_outputs.h"

#include "engine/outputs/message_folders.h"
#include "engine/outputs/run_outputs.h"
#include "engine/rules/output_names.h"
#include "engine/rules/pdf_listing.h"
#include "engine/run/batch_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <exception>

namespace lumarek {

QStringList stale_outputs(const QString& src, const QStringList& files,
                          const NumberingOptions& options, const QStringList& written) {
    const QString out = QDir(src).filePath(QString::fromUtf8(output_folder_name));
    if (!QFileInfo(out).isDir())
        return {};
    QStringList present;
    try {
        present = list_pdf_names(out);
    } catch (const std::exception&) {
        return {}; // the run reports an output folder it cannot use
    }
    const QStringList names =
        RunOutputs(options, src, out, copy_names(options, files)).file_names();
    // Names are matched exactly here, so a file that differs from a planned one only in case
    // counts as stale at first.
    const QSet<QString> planned(names.cbegin(), names.cend());
    QStringList stale;
    for (const QString& name : present)
        if (!planned.contains(name))
            stale << name;
    // Which message a copy goes into is known once the copies are saved: one of this
    // run's names is left for the run to replace, or to move away when its message
    // changed; every other file of a message folder would be filed with the new ones.
    QSet<QString> in_messages;
    // Compared by bare file name, so that a copy in one message folder is kept even when the plan
    // names another folder. Without splitting the set stays empty, and each file found in a
    // message folder is stale.
    if (options.split_messages)
        for (const QString& name : names)
            in_messages << QFileInfo(name).fileName();
    for (const QString& name : message_folder_files(out))
        if (!in_messages.contains(QFileInfo(name).fileName()))
            stale << name;
    // Runs last so that it covers both loops above. It ignores case, so a written "Index.pdf" also
    // clears a listed "index.pdf".
    stale.removeIf(
        [&](const QString& name) { return written.contains(name, Qt::CaseInsensitive); });
    return stale;
}

QStringList move_to_trash(const QString& folder, const QStringList& names) {
    // Qt makes the home trash only inside an existing data folder; without one it would
    // move the files into the working directory instead.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QStringList kept;
    // One file that cannot be moved does not stop the rest; its name is handed back in the order
    // given.
    for (const QString& name : names)
        if (!QFile::moveToTrash(QDir(folder).filePath(name)))
            kept << name;
    return kept;
}

OutdatedOutputs move_outdated_to_trash(const QString& out, const QStringList& names) {
    OutdatedOutputs outdated;
    // Leaves before move_to_trash, which would create the data folder even with nothing to move.
    if (names.isEmpty())
        return outdated;
    outdated.left = move_to_trash(out, names);
    // What move_to_trash did not hand back has been moved, so each name ends up in exactly one of
    // the two lists.
    for (const QString& name : names)
        if (!outdated.left.contains(name))
            outdated.moved << name;
    return outdated;
}

namespace {

// Three names become "a, b und c"; a single name stays as it is, and an empty list gives an empty
// text.
QString listed(const QStringList& names) {
    if (names.size() < 2)
        return names.join(QString());
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" und ") +
           names.last();
}

} // namespace

QString outdated_outputs_note(const OutdatedOutputs& outdated) {
    QStringList sentences;
    // The count picks the whole sentence, because verbs change with it in more than one place.
    if (const QStringList& moved = outdated.moved; !moved.isEmpty())
        sentences << (moved.size() == 1
                          ? QStringLiteral("%1 aus einem früheren Lauf passt nicht zu den neuen "
                                           "Kopien und wurde in den Papierkorb verschoben.")
                          : QStringLiteral("%1 aus einem früheren Lauf passen nicht zu den neuen "
                                           "Kopien und wurden in den Papierkorb verschoben."))
                         .arg(listed(moved));
    if (const QStringList& left = outdated.left; !left.isEmpty())
        sentences << (left.size() == 1
                          ? QStringLiteral("Achtung: %1 im Ausgabeordner ist veraltet (aus einem "
                                           "früheren Lauf, passt nicht zu den neuen Kopien) und "
                                           "ließ sich nicht in den Papierkorb verschieben.")
                          : QStringLiteral("Achtung: %1 im Ausgabeordner sind veraltet (aus einem "
                                           "früheren Lauf, passen nicht zu den neuen Kopien) und "
                                           "ließen sich nicht in den Papierkorb verschieben."))
                         .arg(listed(left));
    // When some files were moved and others were not, both sentences stand on one line with the
    // moved ones first; with neither, the text is empty.
    return sentences.join(u' ');
}

Hints stale_outputs_hint(const QStringList& names) {
    // An empty list must give no hint at all, not a hint without names.
    if (names.isEmpty())
        return {};
    return {{.kind = HintKind::OlderFiles, .names = names}};
}

Hints moved_outputs_hint(const QStringList& moved) {
    if (moved.isEmpty())
        return {};
    return {{.kind = HintKind::OlderFilesMoved, .names = moved}};
}

} // namespace lumarek
