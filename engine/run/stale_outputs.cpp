#include "engine/run/stale_outputs.h"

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

namespace {
// A hint names this many files; the rest are counted.
constexpr int named_in_hint = 3;
} // namespace

QStringList stale_outputs(const QString& src, const QStringList& files,
                          const NumberingOptions& options) {
    const QString out = QDir(src).filePath(QString::fromUtf8(output_folder_name));
    if (!QFileInfo(out).isDir())
        return {};
    QStringList present;
    try {
        present = list_pdf_names(out);
    } catch (const std::exception&) {
        return {}; // the run reports an output folder it cannot use
    }
    const QStringList names = copy_names(options, files);
    QSet<QString> written(names.cbegin(), names.cend());
    const OutputNames outputs = output_names(names);
    if (options.merge)
        written.insert(outputs.merged);
    if (options.attachment_index)
        written.insert(outputs.index);
    QStringList stale;
    for (const QString& name : present)
        if (!written.contains(name))
            stale << name;
    return stale;
}

QStringList move_to_trash(const QString& folder, const QStringList& names) {
    // Qt makes the home trash only inside an existing data folder; without one it would
    // move the files into the working directory instead.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    QStringList kept;
    for (const QString& name : names)
        if (!QFile::moveToTrash(QDir(folder).filePath(name)))
            kept << name;
    return kept;
}

QString stale_outputs_hint(const QStringList& names, const QString& how_to_clean) {
    if (names.isEmpty())
        return {};
    QStringList shown = names.mid(0, named_in_hint);
    if (names.size() > named_in_hint)
        shown << QStringLiteral("…");
    QString hint = names.size() == 1
                       ? QStringLiteral("Im Ausgabeordner liegt eine ältere PDF-Datei, die dieser "
                                        "Lauf nicht geschrieben hat (%1); sie gehört nicht zu "
                                        "diesen Anlagen.")
                             .arg(shown.join(QStringLiteral(", ")))
                       : QStringLiteral("Im Ausgabeordner liegen %1 ältere PDF-Dateien, die dieser "
                                        "Lauf nicht geschrieben hat (%2); sie gehören nicht zu "
                                        "diesen Anlagen.")
                             .arg(names.size())
                             .arg(shown.join(QStringLiteral(", ")));
    if (!how_to_clean.isEmpty())
        hint += u' ' + how_to_clean;
    return hint;
}

} // namespace lumarek
