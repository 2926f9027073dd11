/*
 * Builds the output parts that the options ask for and passes each file and the end of the run on
 * to them. The parts are sorted by stage once, in the constructor, and every later call walks them
 * in that order. A single FinishedOutputs travels through all `finish` calls, so a part can read
 * what earlier stages left in it.
 */
#include "engine/outputs/run_outputs.h"

#include "engine/outputs/index_file.h"
#include "engine/outputs/merged_file.h"
#include "engine/outputs/message_folders.h"
#include "engine/outputs/message_merged_files.h"
#include "engine/outputs/numbered_copies.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace lumarek {

RunOutputs::RunOutputs(const NumberingOptions& options, const QString& src, const QString& out,
                       const QStringList& copy_names)
    : out(out) {
    const OutputNames names = output_names(copy_names);
    parts.push_back(std::make_unique<NumberedCopies>(out, copy_names));
    if (options.split_messages)
        parts.push_back(std::make_unique<MessageFolders>(
            options, src, out, options.attachment_index ? names.index : QString()));
    if (options.merge && options.split_messages)
        parts.push_back(std::make_unique<MessageMergedFiles>(options, out, names.merged,
                                                             int(copy_names.size())));
    else if (options.merge)
        parts.push_back(
            std::make_unique<MergedFile>(options, out, names.merged, int(copy_names.size())));
    if (options.attachment_index)
        parts.push_back(std::make_unique<IndexFile>(options, src, out, names.index));
    // The merged file is pushed before the index but opens with it, so sorting puts the index
    // first.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const auto& a, const auto& b) { return a->stage() < b->stage(); });
}

QStringList RunOutputs::file_names() const {
    QStringList names;
    for (const auto& part : parts)
        names << part->file_names();
    return names;
}

void RunOutputs::take(const NumberedFile& file, PdfDocument& doc) {
    // When the third part throws, the first two give the file back and the third does not, so a
    // part whose `take` fails has to leave nothing of the file behind itself.
    for (auto part = parts.begin(); part != parts.end(); ++part) {
        try {
            (*part)->take(file, doc);
        } catch (...) {
            for (auto taken = parts.begin(); taken != part; ++taken)
                (*taken)->take_back(file.idx);
            throw;
        }
    }
}

// A failure leaves at once and takes nothing back here; the caller does that through `take_back`.
void RunOutputs::keep(const NumberedFile& file, PdfDocument& doc) {
    for (const auto& part : parts)
        part->keep(file, doc);
}

// One part that depends on the order is enough to bind the whole run to it.
bool RunOutputs::take_in_order() const {
    return std::any_of(parts.begin(), parts.end(),
                       [](const auto& part) { return part->takes_in_order(); });
}

void RunOutputs::take_back(int idx) noexcept {
    for (const auto& part : parts)
        part->take_back(idx);
}

FinishedOutputs RunOutputs::finish(const RunEnd& end, RunErrors& errors) {
    FinishedOutputs finished;
    for (const auto& part : parts)
        part->finish(end, finished, errors);
    return finished;
}

QStringList RunOutputs::outdated(const RunEnd& end, const FinishedOutputs& finished) const {
    if (end.numbered.empty())
        return {}; // no copy is new: the folder is as the earlier run left it
    QStringList outdated;
    // A name counts as outdated when this run could have written it, did not, and a file of that
    // name exists. If an earlier run filled 3 messages and this one of 4 files fills 2, the third
    // merged file is still among the names and gets listed.
    for (const auto& part : parts) {
        if (!part->lists_every_file())
            continue;
        // Compared as a case-insensitive file system would, so that a new copy is never
        // taken for an old index. A folder of that name is the user's, never ours.
        for (const QString& name : part->file_names())
            if (!finished.written.contains(name, Qt::CaseInsensitive) &&
                QFileInfo(QDir(out).filePath(name)).isFile())
                outdated << name;
    }
    // A file two parts name (the index of a message folder) is moved once.
    for (const auto& part : parts)
        for (const QString& name : part->left_from_earlier(finished))
            if (!outdated.contains(name, Qt::CaseInsensitive))
                outdated << name;
    return outdated;
}

} // namespace lumarek
