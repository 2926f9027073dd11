#include "engine/pdf/open_source.h"

#include "engine/office/office_conversion.h"
#include "engine/pdf/image_pages.h"
#include "engine/pdf/own_labels.h"
#include "engine/rules/pdf_listing.h"

#include <QFile>

namespace lumarek {

namespace {

bool is_image(const SourceRef& source) {
    return has_image_suffix(QString::fromStdString(source.path));
}

PdfDocument open_for(const SourceRef& source, SourceUse use) {
    if (is_image(source))
        return open_image(source.path, source.photos);
    if (has_office_suffix(QString::fromStdString(source.path)))
        return open_pdf(converted_pdf(source.path));
    return use == SourceUse::Read ? open_pdf_to_read(source.path, source.password)
                                  : open_pdf(source.path, source.password);
}

} // namespace

OpenedSource open_source(const SourceRef& source, SourceUse use, const std::string& copy_path) {
    OpenedSource opened;
    opened.doc = open_for(source, use);
    // Labels of an earlier run are replaced, not stacked; in a signed file they stay, since
    // the signature covers them. Only a run can find that its copy cannot keep the
    // signature after all (a repaired file); the other uses go by the file's signature.
    bool labels_stay = signature_can_stay(opened.doc);
    if (labels_stay && use == SourceUse::Number) {
        close_pdf(opened.doc);
        try {
            opened.doc = open_pdf_for_update(source.path, copy_path);
            opened.signature_kept = true;
        } catch (const PdfError&) {
            opened.doc = open_for(source, use);
            labels_stay = false;
        }
    }
    const bool labels_removed = !labels_stay && remove_own_labels(opened.doc) > 0;
    // Read once the labels are out: an earlier label is no text layer of a scan.
    opened.findings = inspect_source(opened.doc);
    opened.findings.earlier_labels = opened.findings.earlier_labels || labels_removed;
    opened.findings.image = is_image(source);
    opened.pages = count_pages(opened.doc);
    return opened;
}

PdfDocument open_source_page(const SourceRef& source, int page_index) {
    PdfDocument doc = open_for(source, SourceUse::Check);
    PdfDocument page = new_pdf();
    append_pages(page, doc, page_index);
    // Only the page shown is looked at for labels, by the same rule as open_source.
    if (!signature_can_stay(doc))
        remove_own_labels(page);
    return page;
}

void discard_working_copy(const PdfDocument& doc) {
    if (doc.is_open() && !doc.state()->updated_file.empty())
        QFile::remove(QString::fromStdString(doc.state()->updated_file));
}

} // namespace lumarek
