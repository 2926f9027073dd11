#pragma once

#include "engine/rules/settings_object.h"

#include <QString>
#include <QStringList>

namespace lumarek {

// What a run with failures still achieved, in the words a legal assistant checks a
// filing with: how many copies were written where, and which attachment labels are
// missing from the set.
struct RunSummary {
    int numbered = 0;
    int total = 0;
    QStringList missing_labels; // in list order, e.g. "Anlage K 2"
};

// `files` and `snapshot` are those the run was started with, `errors` its error lines;
// a stopped run numbered none of the files from `handled` on.
RunSummary summarise_run(const QStringList& files, const QStringList& errors,
                         const Settings& snapshot, qsizetype handled = -1);

// E.g. "2 von 3 Dateien wurden nummeriert und in „…“ gespeichert.\nAnlage K 2 fehlt."
QString summary_text(const RunSummary& summary, const QString& out);

} // namespace lumarek
