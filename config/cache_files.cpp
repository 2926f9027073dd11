#include "config/cache_files.h"

#include "config/paths.h"

#include <QDir>
#include <QDirIterator>
#include <QLocale>

namespace lumarek {

std::uint64_t cache_size() {
    std::uint64_t bytes = 0;
    QDirIterator files(cache_dir(), QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        bytes += std::uint64_t(files.fileInfo().size());
    }
    return bytes;
}

bool clear_cache() {
    QDir dir(cache_dir());
    return !dir.exists() || dir.removeRecursively();
}

QString cache_size_text(std::uint64_t bytes) {
    const QLocale german(QLocale::German);
    // Rounded up below a megabyte, so that a cache with something in it never reads as 0.
    if (bytes < 1'000'000)
        return german.toString(qulonglong((bytes + 999) / 1000)) + " KB";
    const double mb = double(bytes) / 1e6;
    return german.toString(mb, 'f', mb < 100 ? 1 : 0) + " MB";
}

} // namespace lumarek
