#include "engine/run/listed_index.h"

#include "engine/pdf/pdf_document.h"

#include <QDir>

namespace lumarek {

AttachmentIndex listed_index(const NumberingOptions& options, const QString& src,
                             const QStringList& files) {
    AttachmentIndex index = empty_index(options, src);
    long long pages_before = 0;
    for (qsizetype idx = 0; idx < files.size(); ++idx) {
        int pages = 0;
        try {
            PdfDocument doc = open_pdf(QDir(src).filePath(files[idx]).toStdString());
            pages = count_pages(doc);
        } catch (const PdfError&) {
            continue;
        }
        index.rows.push_back(index_row(options, idx, files[idx], pages, pages_before));
        pages_before += pages;
    }
    return index;
}

} // namespace lumarek
