#pragma once

#include "engine/rules/attachment_index.h"

#include <optional>
#include <vector>

namespace lumarek {

// The index a run of `files` in `src` would write, from each file's page count as it is
// now, in list order; a file that cannot be opened (no count) has no row, as it would
// fail.
AttachmentIndex listed_index(const NumberingOptions& options, const QString& src,
                             const QStringList& files,
                             const std::vector<std::optional<int>>& page_counts);

} // namespace lumarek
