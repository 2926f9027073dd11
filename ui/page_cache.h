#pragma once

#include <QList>
#include <QPixmap>

#include <optional>
#include <utility>
#include <vector>

namespace lumarek {

// Rendered pages by their place in the set, from the least to the most recently shown.
class PageCache {
  public:
    explicit PageCache(std::size_t capacity) : capacity(capacity) {}

    // A hit leaves the cache: the caller puts the page back as the most recent.
    std::optional<QPixmap> take(int index) {
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->first == index) {
                QPixmap pixmap = std::move(it->second);
                entries.erase(it);
                return pixmap;
            }
        }
        return std::nullopt;
    }

    void put(int index, QPixmap pixmap) {
        entries.emplace_back(index, std::move(pixmap));
        while (entries.size() > capacity)
            entries.erase(entries.begin());
    }

    void clear() { entries.clear(); }

    QList<int> indices() const {
        QList<int> out;
        for (const auto& entry : entries)
            out.push_back(entry.first);
        return out;
    }

  private:
    std::size_t capacity;
    std::vector<std::pair<int, QPixmap>> entries;
};

} // namespace lumarek
