#pragma once

#include "engine/base/recognised_page.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace lumarek {

// Pages recognised before, one small file each in `folder`, found by a digest of what the
// page shows: a second run over the same files reads their text instead of recognising it
// again. Safe to use from several threads at once.
class PageTextCache {
  public:
    // An empty folder keeps nothing. Beyond `byte_limit` the oldest pages go first.
    explicit PageTextCache(QString folder, std::uint64_t byte_limit = default_byte_limit);

    std::optional<RecognisedPage> find(const std::string& key) const;
    void store(const std::string& key, const RecognisedPage& page) const;
    // Removes the oldest pages until the rest fit the limit.
    void trim() const;

    static constexpr std::uint64_t default_byte_limit = 100'000'000;

  private:
    QString path_of(const std::string& key) const;

    QString folder;
    std::uint64_t byte_limit;
};

} // namespace lumarek
