/*
 * Builds the table of numbered attachments, saves it as a PDF and enters the result in the run's
 * shared outputs. finish reads the messages recorded there, so they must be in place before it is
 * called; they decide the file's folder and the message numbers in the rows. The index is handed
 * on there as well, for the merged file to open with.
 */
#include "engine/outputs/index_file.h"

#include "engine/pdf/pdf_document.h"
#include "engine/stamp/index_pages.h"

#include <QDir>
#include <QFileInfo>

namespace lumarek {

AttachmentIndex index_of(const NumberingOptions& options, const QString& src,
                         const std::vector<NumberedFile>& numbered,
                         const std::vector<SentMessage>& messages) {
    AttachmentIndex index = empty_index(options, src);
    for (const NumberedFile& file : numbered)
        index.rows.push_back(
            index_row(options, file.place, file.name, file.pages, file.pages_before));
    index.with_messages = !messages.empty();
    // Messages count from 1 in the rows and must cover only rows that exist. A message with first
    // 3 and count 2 puts its number in rows 3 and 4.
    for (std::size_t message = 0; message < messages.size(); ++message)
        for (int row = 0; row < messages[message].count; ++row)
            index.rows[std::size_t(messages[message].first + row)].message = int(message) + 1;
    return index;
}

std::uint64_t write_index_file(const AttachmentIndex& index, const QString& path) {
    PdfDocument doc = new_pdf();
    insert_index_pages(doc, 0, index);
    save_pdf(doc, path.toStdString());
    return std::uint64_t(QFileInfo(path).size());
}

QStringList IndexFile::file_names() const {
    if (options.split_messages)
        return {message_folder_name(1) + u'/' + name};
    return {name};
}

void IndexFile::finish(const RunEnd& end, FinishedOutputs& finished, RunErrors& errors) {
    if (end.stopped || end.numbered.empty())
        return;
    AttachmentIndex index = index_of(options, src, end.numbered, finished.messages);
    // Without messages, as when moving the copies into them failed, it lies beside them.
    const QString written = finished.messages.empty() ? name : file_names().constFirst();
    try {
        const std::uint64_t bytes = write_index_file(index, QDir(out).filePath(written));
        ++finished.files_to_send;
        finished.bytes_to_send += bytes;
        // The index lies in the first message's folder, so that message's totals must include it
        // alongside the overall ones.
        if (!finished.messages.empty()) {
            ++finished.messages.front().files;
            finished.messages.front().bytes += bytes;
        }
        finished.written << written;
        // The merged file opens with the index only when the index itself was written.
        finished.index = std::move(index);
    } catch (const std::exception&) {
        errors.add(name, "Anlagenverzeichnis", std::current_exception());
    }
}

} // namespace lumarek
