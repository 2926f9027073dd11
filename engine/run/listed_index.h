#pragma once

#include "engine/rules/attachment_index.h"

namespace lumarek {

// The index a run of `files` in `src` would write, from the files as they are now; a file
// that cannot be opened has no row, as it would fail.
AttachmentIndex listed_index(const NumberingOptions& options, const QString& src,
                             const QStringList& files);

} // namespace lumarek
