#include "config/constants.h"
#include "engine/rules/output_names.h"
#include "engine/run/stale_outputs.h"
#include "ui/dialogs/user_prompts.h"
#include "ui/run/run_controller.h"
#include "ui/sources/pdf_marks.h"
#include "ui/sources/source_set.h"

#include <QDir>

namespace lumarek {

namespace {

// A box names this many files; the rest are counted.
constexpr int named_files = 10;

QString named_lines(const QStringList& lines) {
    QString text = lines.mid(0, named_files).join('\n');
    if (lines.size() > named_files)
        text += QStringLiteral("\n… und %1 weitere").arg(lines.size() - named_files);
    return text;
}

} // namespace

// A file that does not open, or of which no copy can be written, would still take its
// attachment number and leave a gap in the copies, the merged file and the index: the
// user decides before the run.
bool RunController::leave_out_unopenable(QStringList& files, bool& close_up) {
    const PdfMarks marks = pdf_marks(*sources, files);
    QStringList unopenable;
    QStringList lines;
    bool some_open = false;
    for (const QString& name : files) {
        const auto failure = marks.unopenable.constFind(name);
        // The run leaves an office document it cannot convert out by itself, with a hint,
        // as the command line does.
        if (failure == marks.unopenable.cend() || failure->kind == ErrorKind::NeedsConverter)
            continue;
        unopenable << name;
        lines << name + QStringLiteral(": ") + failure->message;
        some_open = some_open || failure->opens;
    }
    if (unopenable.isEmpty())
        return true;
    const QString heading =
        some_open
            ? (unopenable.size() == 1 ? QStringLiteral("1 Datei kann nicht nummeriert werden:")
                                      : QStringLiteral("%1 Dateien können nicht nummeriert werden:")
                                            .arg(unopenable.size()))
        : unopenable.size() == 1
            ? QStringLiteral("1 Datei kann nicht geöffnet werden:")
            : QStringLiteral("%1 Dateien können nicht geöffnet werden:").arg(unopenable.size());
    const int answer = prompts().choose(
        window, APP,
        heading + "\n\n" + named_lines(lines) +
            "\n\nOhne sie nummerieren? Die folgenden Anlagen rücken dann auf, so dass keine "
            "Nummer fehlt.",
        {"Ohne sie nummerieren", "Alle nummerieren, auch die fehlerhaften", "Abbrechen"});
    if (answer == 1)
        return true;
    if (answer != 0)
        return false;
    close_up = true;
    for (const QString& name : unopenable)
        files.removeAll(name);
    if (files.isEmpty()) {
        prompts().warning(window, APP, "Keine der Dateien kann geöffnet werden.");
        return false;
    }
    return true;
}

// Copies of an earlier run under names this run does not give would be filed beside the
// new ones; they go to the trash only when the user says so.
bool RunController::clear_stale_outputs(const RunRequest& request) {
    const QStringList stale =
        stale_outputs(request.folder, request.files, numbering_options(request.values));
    if (stale.isEmpty())
        return true;
    const QString heading =
        stale.size() == 1
            ? QStringLiteral("Im Ausgabeordner liegt eine PDF-Datei, die dieser Lauf nicht "
                             "schreibt, etwa aus einem früheren Lauf. In den Papierkorb "
                             "verschieben?")
            : QStringLiteral("Im Ausgabeordner liegen %1 PDF-Dateien, die dieser Lauf nicht "
                             "schreibt, etwa aus einem früheren Lauf. In den Papierkorb "
                             "verschieben?")
                  .arg(stale.size());
    const int answer = prompts().choose(window, APP, heading + "\n\n" + named_lines(stale),
                                        {"In den Papierkorb", "Behalten", "Abbrechen"});
    if (answer == 1)
        return true;
    if (answer != 0)
        return false;
    const QString out = QDir(request.folder).filePath(QString::fromUtf8(output_folder_name));
    const QStringList kept = move_to_trash(out, stale);
    for (const QString& name : stale)
        if (!kept.contains(name))
            moved_stale << name;
    if (!kept.isEmpty())
        prompts().warning(window, APP,
                          QStringLiteral("%1 von %2 Dateien konnten nicht in den Papierkorb "
                                         "verschoben werden (auf diesem System gibt es keinen "
                                         "Papierkorb, oder die Dateien sind in Gebrauch). Sie "
                                         "bleiben im Ausgabeordner:\n\n")
                                  .arg(kept.size())
                                  .arg(stale.size()) +
                              named_lines(kept));
    return true;
}

} // namespace lumarek
