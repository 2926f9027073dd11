#include "engine/outputs/index_file.h"

#include "engine/pdf/pdf_document.h"
#include "engine/stamp/index_pages.h"

#include <QDir>
#include <QFileInfo>

namespace lumarek {

namespace {

AttachmentIndex index_of(const NumberingOptions& options, const QString& src,
                         const std::vector<NumberedFile>& numbered) {
    AttachmentIndex index = empty_index(options, src);
    for (const NumberedFile& file : numbered)
        index.rows.push_back(
            index_row(options, file.place, file.name, file.pages, file.pages_before));
    return index;
}

} // namespace

void IndexFile::finish(const RunEnd& end, FinishedOutputs& finished, RunErrors& errors) {
    if (end.stopped || end.numbered.empty())
        return;
    AttachmentIndex index = index_of(options, src, end.numbered);
    try {
        PdfDocument doc = new_pdf();
        insert_index_pages(doc, 0, index);
        const QString path = QDir(out).filePath(name);
        save_pdf(doc, path.toStdString());
        ++finished.files_to_send;
        finished.bytes_to_send += std::uint64_t(QFileInfo(path).size());
        finished.written << name;
        // The merged file opens with the index only when the index itself was written.
        finished.index = std::move(index);
    } catch (const std::exception&) {
        errors.add(name, "Anlagenverzeichnis", std::current_exception());
    }
}

} // namespace lumarek
