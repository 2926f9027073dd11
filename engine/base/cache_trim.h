#pragma once

#include <QString>

#include <cstdint>

namespace lumarek {

// Removes the oldest files matching `pattern` in `folder` until the rest fit `byte_limit`,
// and closes the files it keeps to other users where earlier versions left them open.
void trim_cache_files(const QString& folder, const QString& pattern, std::uint64_t byte_limit);

} // namespace lumarek
