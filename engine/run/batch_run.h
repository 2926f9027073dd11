#pragma once

#include "engine/base/pdf_error.h"
#include "engine/outputs/run_errors.h"
#include "engine/rules/numbering_options.h"
#include "engine/rules/output_names.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <exception>
#include <functional>

namespace lumarek {

struct BatchJob {
    QString src;       // the source folder
    QStringList files; // names in `src`, in numbering order
    NumberingOptions options;
};

struct BatchCallbacks {
    // After each file, in list order: how many files are handled and the last one's name.
    std::function<void(int handled, const QString& name)> progress;
    ErrorSink report;
    // With text recognition, after each page read: pages done and pages to read in all.
    // Called on recognition's own threads.
    std::function<void(int done, int total)> recognition_progress;
    // Once set, no further file is started and no merged file is written.
    const std::atomic_bool* stop = nullptr;
    // Where text recognition keeps the pages it read, for later runs (see PageTextCache);
    // empty: nowhere.
    QString text_cache;
};

struct BatchResult {
    QString out;                  // the output folder
    QStringList errors;           // "NAME: message", one for each file that was not numbered
    QList<ErrorKind> error_kinds; // the kind of each line of `errors`, in the same order
    QStringList hints;            // notes on numbered files that are no failures
    bool stopped = false;
};

// The names the copies of `files` get, in list order: their own, or the names for filing
// with the courts when the options ask for them.
QStringList copy_names(const NumberingOptions& options, const QStringList& files);

// Numbers the files into `src`/PDF_Ausgabe. Never throws: every failure is an error line.
BatchResult run_batch(const BatchJob& job, const BatchCallbacks& callbacks = {});

} // namespace lumarek
