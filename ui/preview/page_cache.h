#pragma once

#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace lumarek {

// A page rendered at full size, and its last fit into the visible room. Scaling is
// the whole cost of showing a cached page, so a fit is kept for the room it was made
// for; every fit is made from the full-size image.
struct RenderedPage {
    QPixmap full;
    QSize room;
    QPixmap fitted;
    QString note;    // shown under the page
    double zoom = 2; // of `full`, in pixels per point
};

// Rendered pages by their place in the set, from the least to the most recently shown.
class PageCache {
  public:
    explicit PageCache(std::size_t capacity) : capacity(capacity) {}

    // A hit leaves the cache: the caller puts the page back as the most recent.
    std::optional<RenderedPage> take(int index) {
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->first == index) {
                RenderedPage page = std::move(it->second);
                entries.erase(it);
                return page;
            }
        }
        return std::nullopt;
    }

    void put(int index, RenderedPage page) {
        entries.emplace_back(index, std::move(page));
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
    std::vector<std::pair<int, RenderedPage>> entries;
};

} // namespace lumarek
