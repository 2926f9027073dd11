/*
 * Estimates what a filing's copies will weigh before a run and words the result for the user. The
 * sizes come first, one per file and in the files' order; the sentence then adds them up and
 * either plans the messages they need or holds the total and the file count against what one
 * message may carry.
 */
#include "engine/run/filing_size.h"

#include "engine/rules/message_plan.h"
#include "engine/run/hint_sentences.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace lumarek {

std::uint64_t expected_copy_bytes(std::uint64_t file_bytes, const FileFacts& facts,
                                  const Switches& options) {
    // A file that cannot be numbered gets no copy. Its 0 still takes a place in the list of sizes,
    // so positions keep matching the files.
    if (!facts.numberable())
        return 0;
    if (facts.picture_bytes == 0)
        return file_bytes + label_bytes_per_copy;
    // A lossless picture is held uncompressed until the copy is saved, which compresses it
    // to about the file's size.
    const std::uint64_t as_taken = std::min(facts.picture_bytes, file_bytes);
    // A file of 5,000,000 bytes whose pictures take 30,000,000 uncompressed counts as 5,000,000 +
    // 34,000 = 5,034,000; with photos reduced, `filed_picture_bytes` replaces the first figure.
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
        // Without facts the size on disk stands alone, with no label bytes added.
        bytes.push_back(facts ? expected_copy_bytes(on_disk, *facts, options) : on_disk);
    }
    return bytes;
}

QString filing_size_sentence(const std::vector<std::uint64_t>& sizes, const Options& options,
                             bool pictures) {
    if (sizes.empty())
        return {};
    std::uint64_t total = 0;
    for (const std::uint64_t bytes : sizes)
        total += bytes;
    const QString size = QStringLiteral("Erwartete Größe: etwa %1").arg(megabytes(total));
    if (options.split_messages) {
        const auto messages = plan_messages(
            sizes, std::uint64_t(options.message_limit_mb) * 1'000'000, message_file_limit);
        return messages.size() == 1
                   ? size + QStringLiteral(" in einer Nachricht.")
                   : size + QStringLiteral(" in %1 Nachrichten.").arg(messages.size());
    }
    const bool too_large = total > message_byte_limit;
    const bool too_many = int(sizes.size()) > message_file_limit;
    if (!too_large && !too_many)
        return size + '.';
    // Splitting helps against either limit, while smaller photos only help against the size limit,
    // and only where that option is still off.
    QString helps = QStringLiteral("„Für mehrere Nachrichten aufteilen“");
    if (too_large && pictures && !options.reduce_photos)
        helps += QStringLiteral(" oder „Fotos für die Einreichung verkleinern“");
    // When both limits are exceeded, the size limit is the one named.
    const QString limit = too_large
                              ? megabytes(message_byte_limit)
                              : QStringLiteral("%1 Dateien")
                                    .arg(QLocale(QLocale::German).toString(message_file_limit));
    return size + QStringLiteral(" – mehr, als eine Nachricht an das Gericht fasst (%1). Es "
                                 "hilft %2.")
                      .arg(limit, helps);
}

} // namespace lumarek
