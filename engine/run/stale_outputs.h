#pragma once

#include "engine/rules/numbering_options.h"

#include <QString>
#include <QStringList>

namespace lumarek {

// The PDFs in `src`/PDF_Ausgabe that a run over `files` with `options` does not write:
// copies of an earlier run under names this one no longer gives, which would otherwise
// be filed beside the new ones. In natural order; empty without an output folder.
QStringList stale_outputs(const QString& src, const QStringList& files,
                          const NumberingOptions& options);

// Moves the named files of `folder` to the desktop's trash and returns those it could
// not move (no trash on this system, or the file is held).
QStringList move_to_trash(const QString& folder, const QStringList& names);

// The note on older files left in the output folder, naming the first few; empty when
// there are none. `how_to_clean` says how they would be moved away next time.
QString stale_outputs_hint(const QStringList& names, const QString& how_to_clean = {});

} // namespace lumarek
