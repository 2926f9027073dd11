/*
 * Builds one PDF per planned message by reading that message's copies back from its folder and
 * joining their pages. The messages and the index come from `finished`, so the parts that split
 * the copies and write the index must have finished before. Each result's name and size go back
 * into its message. A message whose file fails becomes an error line and the loop goes on with the
 * next.
 */
#include "engine/outputs/message_merged_files.h"

#include "engine/outputs/merged_file.h"
#include "engine/pdf/outline.h"
#include "engine/pdf/pdf_document.h"
#include "engine/rules/output_names.h"

#include <QDir>
#include <QFileInfo>

namespace lumarek {

// The plan is not known here, so it names one file per numbered file, the case of one file a
// message. With 5 files and 2 messages filled, names 3 to 5 stay unwritten, which is how a later
// look at the folder finds leftovers.
QStringList MessageMergedFiles::file_names() const {
    QStringList names;
    for (int message = 1; message <= files; ++message)
        names << message_merged_name(name, message);
    return names;
}

void MessageMergedFiles::finish(const RunEnd& end, FinishedOutputs& finished, RunErrors& errors) {
    if (end.stopped)
        return;
    for (std::size_t number = 0; number < finished.messages.size(); ++number) {
        SentMessage& message = finished.messages[number];
        const QString merged = message_merged_name(name, int(number) + 1);
        try {
            message.merged_bytes = write(end, number == 0 ? finished.index : std::nullopt, message,
                                         QDir(out).filePath(merged));
            // Set only after the write returned, so a failed message keeps an empty name and a
            // size of 0.
            message.merged = merged;
            finished.written << merged;
            // The largest single file counts, not the sum: 3 MB and 5 MB give 5 MB.
            finished.merged_bytes = std::max(finished.merged_bytes, message.merged_bytes);
        } catch (const std::exception&) {
            errors.add(merged, "PDF-Zusammenführung", std::current_exception());
        }
    }
}

std::uint64_t MessageMergedFiles::write(const RunEnd& end,
                                        const std::optional<AttachmentIndex>& index,
                                        const SentMessage& message, const QString& path) const {
    PdfDocument merged = new_pdf();
    std::vector<OutlineEntry> bookmarks;
    std::vector<int> first_pages;
    const QDir folder(QDir(out).filePath(message.folder));
    for (int i = message.first; i < message.first + message.count; ++i) {
        const NumberedFile& file = end.numbered[std::size_t(i)];
        PdfDocument copy = open_pdf_to_read(folder.filePath(file.copy_name).toStdString());
        // Counted before the pages are appended, so it is the zero-based page where this copy
        // begins: copies of 4 and 2 pages begin at 0 and 4.
        const int first_page = count_pages(merged);
        bookmarks.push_back(
            attachment_bookmark(options, file.place, file.name, first_page,
                                moved_outline(read_outline(copy), file.pages, first_page)));
        first_pages.push_back(first_page);
        append_pages(merged, copy);
    }
    if (index)
        open_with_index(merged, *index, first_pages, bookmarks);
    write_outline(merged, bookmarks);
    save_pdf(merged, path.toStdString());
    return std::uint64_t(QFileInfo(path).size());
}

} // namespace lumarek
