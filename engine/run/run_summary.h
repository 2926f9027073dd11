#pragma once

#include "engine/rules/numbering_options.h"
#include "engine/run/batch_run.h"

#include <QString>
#include <QStringList>

namespace lumarek {

// What a run with failures still achieved, in the words a legal assistant checks a
// filing with: how many copies were written where, which attachment labels are missing
// from the set, and which files gave up their numbers to the files after them.
struct RunSummary {
    int numbered = 0;
    int total = 0;
    QStringList missing_labels; // in list order, e.g. "Anlage K 2"
    QStringList left_out;       // files, in list order
    // With the copies split: one line per message, "Nachricht 1: Anlage K 1–K 23, 187 MB".
    QStringList messages;
};

// From the outcomes of a run with `options`.
RunSummary summarise_run(const BatchResult& result, const NumberingOptions& options);

// E.g. "2 von 3 Dateien wurden nummeriert und in „…“ gespeichert.\nAnlage K 2 fehlt.", then
// the messages the copies were split into.
QString summary_text(const RunSummary& summary, const QString& out);

// "Aufgeteilt auf 2 Nachrichten:" and a line for each; empty without messages.
QString messages_text(const RunSummary& summary);

} // namespace lumarek
