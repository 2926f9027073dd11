#pragma once

#include "engine/base/pdf_error.h"
#include "engine/cover/file_survey.h"
#include "engine/outputs/run_errors.h"
#include "engine/rules/numbering_options.h"
#include "engine/rules/output_names.h"
#include "engine/run/hint.h"
#include "engine/run/stale_outputs.h"

#include <QHash>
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
    // Passwords the user gave for files that have one, by name; kept in memory only.
    QHash<QString, QString> passwords = {};
    // The user was promised that no number goes missing ("Ohne sie nummerieren",
    // --skip-unreadable): a file that fails gives up its number and the files after it
    // move up. Otherwise it keeps its number, which then is missing from the set.
    bool close_up = false;
};

struct BatchCallbacks {
    // After each file, in list order: how many files are handled and the last one's name.
    std::function<void(int handled, const QString& name)> progress;
    // Just before `progress`, for a file that was not numbered.
    std::function<void(const QString& name)> failed = {};
    ErrorSink report;
    // With text recognition, after each page read: pages done, pages to read in all, and
    // the file the page is from. Called on recognition's own threads.
    std::function<void(int done, int total, const QString& name)> recognition_progress;
    // Once set, no further file is started and no merged file is written; a file whose
    // pages are still being recognised is dropped, so that no copy is searchable in part.
    const std::atomic_bool* stop = nullptr;
    // Asked before a file is surveyed for labels over content; what it gives is taken as
    // the file's survey. It must hold for the job's files and options (see same_labels).
    MadeSurveys made_surveys;
    // While office documents are converted, before the first file is numbered: documents
    // done and documents to convert in all. Not called where all were converted before.
    std::function<void(int done, int total)> conversion_progress = {};
    // Where text recognition keeps the pages it read, for later runs (see PageTextCache);
    // empty: nowhere.
    QString text_cache;
};

// What became of one file of a run.
struct FileOutcome {
    enum Status {
        Written,    // its copy is in the output folder
        Failed,     // it was not numbered, for `kind`
        NotReached, // the run stopped, or could not start, before it
    };
    QString name; // of the source
    Status status = NotReached;
    ErrorKind kind = ErrorKind::General; // of a failure
    QString message;                     // a failure's sentence
    // The attachment number's place its copy has, or would have had; -1 for a file that
    // gave up its number.
    int place = -1;
};

// One message to the court the copies were split into.
struct MessageFacts {
    QString folder;      // in the output folder, "Nachricht 1"
    int first_place = 0; // the attachment numbers' places of its first and last file
    int last_place = 0;
    int attachments = 0;
    std::uint64_t bytes = 0; // of its folder
    QString merged;          // its merged file, empty without one
    std::uint64_t merged_bytes = 0;
};

struct BatchResult {
    QString out; // the output folder
    // One for each file of the job, in list order; an office document left out for want of
    // LibreOffice is NotReached, with no place.
    std::vector<FileOutcome> files;
    std::vector<OutputFailure> failed; // outputs besides the copies that were not written
    Hints hints;                       // notes on numbered files and the set, no failures
    bool stopped = false;
    bool closed_up = false;             // failed files gave up their numbers (BatchJob::close_up)
    OutdatedOutputs outdated;           // left by an earlier run beside this run's copies
    std::vector<MessageFacts> messages; // with the copies split into messages
    QStringList written;                // names in the output folder this run saved
};

// Whether every file's copy and every other output was written.
bool all_written(const BatchResult& result);

// The failures as the user reads them, "NAME: message": files in list order, then outputs.
QStringList error_lines(const BatchResult& result);

// The names the copies of `files` get, in list order: their own, or the names for filing
// with the courts when the options ask for them.
QStringList copy_names(const NumberingOptions& options, const QStringList& files);

// Numbers the files into `src`/PDF_Ausgabe. Never throws: every failure is an error line.
// Office documents are converted first, all at once; without LibreOffice they are left out
// with a hint.
BatchResult run_batch(const BatchJob& job, const BatchCallbacks& callbacks = {});

} // namespace lumarek
