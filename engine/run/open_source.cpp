/*
 * Opens sources for numbering and for the preview. Pages and findings are read from a plain
 * opening first, since they decide whether the file is opened again as an update that keeps its
 * signature.
 */
#include "engine/run/open_source.h"

#include "engine/pdf/own_labels.h"

#include <QFile>

namespace lumarek {

OpenedSource open_source(const std::string& source, const std::string& copy_path,
                         const std::string& password) {
    OpenedSource opened;
    opened.doc = open_pdf(source, password);
    opened.pages = count_pages(opened.doc);
    opened.findings = inspect_source(opened.doc);
    if (opened.findings.signed_field && !opened.findings.encrypted) {
        close_pdf(opened.doc);
        try {
            opened.doc = open_pdf_for_update(source, copy_path);
            opened.signature_kept = true;
        } catch (const PdfError&) {
            // `signature_kept` is still false here, so earlier labels are removed below as in an
            // unsigned file.
            opened.doc = open_pdf(source, password);
        }
    }
    // Labels of an earlier run are replaced, not stacked; in a signed file they stay, since
    // the signature covers them.
    if (opened.findings.earlier_labels && !opened.signature_kept)
        remove_own_labels(opened.doc);
    return opened;
}

PdfDocument open_source_page(const std::string& source, int page_index,
                             const std::string& password) {
    PdfDocument doc = open_pdf(source, password);
    PdfDocument page = new_pdf();
    append_pages(page, doc, page_index);
    remove_own_labels(page);
    return page;
}

void discard_working_copy(const PdfDocument& doc) {
    // The path is read from the open document's state, so this has to be called before the
    // document is closed.
    if (doc.is_open() && !doc.state()->updated_file.empty())
        QFile::remove(QString::fromStdString(doc.state()->updated_file));
}

} // namespace lumarek
