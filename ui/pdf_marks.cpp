/*
 * Opens each named file of a folder and records those with a signed field, and those that fail
 * with an exception under its kind and message; one failing file does not end the loop.
 */
#include "ui/pdf_marks.h"

#include "engine/pdf/pdf_document.h"
#include "engine/pdf/source_findings.h"

#include <QDir>

#include <exception>

namespace lumarek {

PdfMarks pdf_marks(const QString& folder, const QStringList& names) {
    PdfMarks marks;
    for (const QString& name : names) {
        try {
            PdfDocument doc = open_pdf(QDir(folder).filePath(name).toStdString());
            if (inspect_source(doc).signed_field)
                marks.signed_files.insert(name);
        } catch (const std::exception& error) {
            marks.unopenable.insert(name,
                                    {error_kind(error), QString::fromUtf8(user_message(error))});
        }
    }
    return marks;
}

} // namespace lumarek
