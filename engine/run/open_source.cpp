#include "engine/run/open_source.h"

#include <QFile>

namespace lumarek {

OpenedSource open_source(const std::string& source, const std::string& copy_path) {
    OpenedSource opened;
    opened.doc = open_pdf(source);
    opened.pages = count_pages(opened.doc);
    opened.findings = inspect_source(opened.doc);
    if (opened.findings.signed_field && !opened.findings.encrypted) {
        close_pdf(opened.doc);
        try {
            opened.doc = open_pdf_for_update(source, copy_path);
            opened.signature_kept = true;
        } catch (const PdfError&) {
            opened.doc = open_pdf(source);
        }
    }
    return opened;
}

PdfDocument open_source_page(const std::string& source, int page_index) {
    PdfDocument doc = open_pdf(source);
    PdfDocument page = new_pdf();
    append_pages(page, doc, page_index);
    return page;
}

void discard_working_copy(const PdfDocument& doc) {
    if (doc.is_open() && !doc.state()->updated_file.empty())
        QFile::remove(QString::fromStdString(doc.state()->updated_file));
}

} // namespace lumarek
