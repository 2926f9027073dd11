/*
 * Keeps each recognised page as a JSON file named after the reading version and the caller's key.
 * `store` writes what `to_json` builds and `find` reads it back through `from_json`; both take the
 * path from `path_of`. Failures stay silent: an unreadable or damaged entry counts as not found,
 * and a page that cannot be written is not kept. `store` does not trim, so the folder can outgrow
 * the limit until `trim` is called.
 */
#include "engine/recognition/page_text_cache.h"

#include "engine/base/cache_trim.h"
#include "engine/base/private_folder.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <nlohmann/json.hpp>

namespace lumarek {

namespace {

// Bumped whenever recognition reads pages differently, so that older readings are not used.
constexpr const char* reading_version = "deu-1";

// A word is an array without field names, so its order must match the indexes in `from_json`. Two
// numbers swapped on one side only would be read without an error.
nlohmann::ordered_json to_json(const RecognisedPage& page) {
    nlohmann::ordered_json words = nlohmann::ordered_json::array();
    for (const RecognisedWord& w : page.words)
        words.push_back(
            {w.text, w.left, w.top, w.right, w.bottom, w.baseline, w.line_height, w.line_end});
    return {{"dpi", page.render.dpi},
            {"quarter_turns", page.render.quarter_turns},
            {"unsure", page.unsure},
            {"words", std::move(words)}};
}

RecognisedPage from_json(const nlohmann::ordered_json& json) {
    RecognisedPage page;
    page.render.dpi = json.at("dpi").get<double>();
    page.render.quarter_turns = json.at("quarter_turns").get<int>();
    page.unsure = json.at("unsure").get<bool>();
    for (const auto& w : json.at("words"))
        page.words.push_back({w.at(0).get<std::string>(), w.at(1).get<int>(), w.at(2).get<int>(),
                              w.at(3).get<int>(), w.at(4).get<int>(), w.at(5).get<int>(),
                              w.at(6).get<int>(), w.at(7).get<bool>()});
    return page;
}

} // namespace

PageTextCache::PageTextCache(QString folder, std::uint64_t byte_limit)
    : folder(std::move(folder)), byte_limit(byte_limit) {}

// The key enters the file name as it stands, so it must be valid there.
QString PageTextCache::path_of(const std::string& key) const {
    return QDir(folder).filePath(
        QStringLiteral("%1-%2.json")
            .arg(QString::fromLatin1(reading_version), QString::fromStdString(key)));
}

std::optional<RecognisedPage> PageTextCache::find(const std::string& key) const {
    if (folder.isEmpty())
        return std::nullopt;
    QFile file(path_of(key));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    try {
        return from_json(nlohmann::ordered_json::parse(data.begin(), data.end()));
    } catch (const nlohmann::json::exception&) {
        return std::nullopt; // damaged: the page is recognised again and stored anew
    }
}

void PageTextCache::store(const std::string& key, const RecognisedPage& page) const {
    if (folder.isEmpty() || !make_private_folder(folder))
        return;
    // Qt writes to a temporary file that `commit` renames into place, so `find` in another thread
    // meets no half-written entry.
    QSaveFile file(path_of(key));
    if (!file.open(QIODevice::WriteOnly))
        return;
    // The page's words come from a client's file: only the owner may read them.
    file.setPermissions(owner_only_file);
    // Invalid UTF-8 in a word is replaced; by default `dump` would throw.
    const std::string text =
        to_json(page).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    file.write(text.data(), qint64(text.size()));
    file.commit();
}

// The pattern also matches files of earlier reading versions, which `find` no longer looks for.
void PageTextCache::trim() const {
    trim_cache_files(folder, QStringLiteral("*.json"), byte_limit);
}

} // namespace lumarek
