#pragma once

#include "engine/rules/numbering_options.h"
#include "engine/run/hint.h"

#include <QString>
#include <QStringList>

namespace lumarek {

// The PDFs in `src`/PDF_Ausgabe that a run over `files` with `options` does not write:
// copies of an earlier run under names this one no longer gives, which would otherwise
// be filed beside the new ones. In natural order; empty without an output folder. After a
// run, `written` names what it saved, which is never stale even where it lies elsewhere
// than planned (the index beside the copies when they could not go into messages).
QStringList stale_outputs(const QString& src, const QStringList& files,
                          const NumberingOptions& options, const QStringList& written = {});

// Moves the named files of `folder` to the desktop's trash and returns those it could
// not move (no trash on this system, or the file is held).
QStringList move_to_trash(const QString& folder, const QStringList& names);

// Files an earlier run left in the output folder that stand for the whole set (the index,
// the merged file) and that a run stopped or failed before writing them again, although
// it wrote new copies beside them.
struct OutdatedOutputs {
    QStringList moved; // to the trash
    QStringList left;  // there was no moving them

    bool empty() const { return moved.isEmpty() && left.isEmpty(); }
};

// Moves the outdated files `names` of the output folder `out` to the trash.
OutdatedOutputs move_outdated_to_trash(const QString& out, const QStringList& names);

// What became of the outdated files, for the first line of a run's result, the same in
// the window and on the command line; empty when there were none.
QString outdated_outputs_note(const OutdatedOutputs& outdated);

// The note on older files left in the output folder; none when there are none.
Hints stale_outputs_hint(const QStringList& names);

// The note on older files moved to the trash before the run; none when none was moved.
Hints moved_outputs_hint(const QStringList& moved);

} // namespace lumarek
