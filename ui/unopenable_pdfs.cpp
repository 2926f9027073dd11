/*
 * Tries to open each named file and notes the message of those that throw.
 */
#include "ui/unopenable_pdfs.h"

#include "engine/pdf_document.h"

#include <QDir>

#include <exception>

namespace lumarek {

QHash<QString, QString> unopenable_pdfs(const QString& folder, const QStringList& names) {
    QHash<QString, QString> reasons;
    for (const QString& name : names) {
        try {
            PdfDocument doc = open_pdf(QDir(folder).filePath(name).toStdString());
            // Part of the trial: a file that opens but whose pages cannot be counted is listed
            // too.
            count_pages(doc);
        } catch (const std::exception& error) {
            reasons.insert(name, QString::fromUtf8(error.what()));
        }
    }
    return reasons;
}

} // namespace lumarek
