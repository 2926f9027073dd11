#pragma once

#include <QString>

#include <cstdint>

namespace lumarek {

// What Lumarek's caches (cache_dir()) hold: the bytes of their files.
std::uint64_t cache_size();

// Removes every cache; false when something could not be removed.
bool clear_cache();

// The size as the user reads it: "340 KB", "12,3 MB".
QString cache_size_text(std::uint64_t bytes);

} // namespace lumarek
