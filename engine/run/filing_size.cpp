#include "engine/run/filing_size.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace lumarek {

std::uint64_t expected_copy_bytes(std::uint64_t file_bytes, const FileFacts& facts,
                                  const Switches& options) {
    if (!facts.numberable())
        return 0;
    if (facts.picture_bytes == 0)
        return file_bytes + label_bytes_per_copy;
    // A lossless picture is held uncompressed until the copy is saved, which compresses it
    // to about the file's size.
    const std::uint64_t as_taken = std::min(facts.picture_bytes, file_bytes);
    return (options.reduce_photos ? facts.filed_picture_bytes : as_taken) + label_bytes_per_copy;
}

std::vector<std::uint64_t> expected_attachment_bytes(const QString& folder,
                                                     const QStringList& files,
                                                     const FactsOf& facts_of,
                                                     const Switches& options) {
    std::vector<std::uint64_t> bytes;
    bytes.reserve(std::size_t(files.size()));
    const QDir dir(folder);
    for (const QString& name : files) {
        const auto on_disk = std::uint64_t(QFileInfo(dir.filePath(name)).size());
        const FileFacts* facts = facts_of(name);
        bytes.push_back(facts ? expected_copy_bytes(on_disk, *facts, options) : on_disk);
    }
    return bytes;
}

} // namespace lumarek
