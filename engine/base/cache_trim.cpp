/*
 * Keeps a cache folder within a byte limit by walking its matching files from newest to oldest,
 * and does nothing unless the folder exists and can be made private.
 */
#include "engine/base/cache_trim.h"

#include "engine/base/private_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace lumarek {

void trim_cache_files(const QString& folder, const QString& pattern, std::uint64_t byte_limit) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || !make_private_folder(folder))
        return;
    QFileInfoList files = QDir(folder).entryInfoList({pattern}, QDir::Files);
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() > b.lastModified();
    });
    std::uint64_t kept = 0;
    for (const QFileInfo& file : files) {
        // Removed files count too, so everything older goes as well: with limit 100, sizes 60, 50,
        // 10 keep only the first.
        kept += std::uint64_t(file.size());
        if (kept > byte_limit)
            QFile::remove(file.absoluteFilePath());
        else
            make_private_file(file.absoluteFilePath());
    }
}

} // namespace lumarek
