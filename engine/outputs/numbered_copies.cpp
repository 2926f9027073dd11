/*
 * Saves each stamped document under its copy name, then counts the saved copies and adds up their
 * sizes on disk. The sizes are read from the output folder itself, so this must finish before
 * copies go into message folders.
 */
#include "engine/outputs/numbered_copies.h"

#include "engine/pdf/pdf_document.h"

#include <QDir>
#include <QFileInfo>

namespace lumarek {

void NumberedCopies::keep(const NumberedFile& file, PdfDocument& doc) {
    save_pdf(doc, QDir(out).filePath(file.copy_name).toStdString());
}

void NumberedCopies::finish(const RunEnd& end, FinishedOutputs& finished, RunErrors&) {
    for (const NumberedFile& file : end.numbered) {
        ++finished.files_to_send;
        finished.written << file.copy_name;
        finished.bytes_to_send +=
            std::uint64_t(QFileInfo(QDir(out).filePath(file.copy_name)).size());
    }
}

} // namespace lumarek
