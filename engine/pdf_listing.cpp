/*
 * Lists the names, without paths, of the PDF files directly in a folder, in natural order, and
 * throws a German message when the folder cannot be read.
 */
#include "engine/pdf_listing.h"

#include "engine/natural_key.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace lumarek {

namespace fs = std::filesystem;

bool has_pdf_suffix(const QString& name) {
    return name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

QStringList list_pdf_names(const QString& folder) {
    const fs::path dir(folder.toStdU16String());
    std::error_code error;
    fs::directory_iterator it(dir, error);
    QStringList names;
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const QString name = QString::fromStdU16String(it->path().filename().u16string());
        // An error code of its own, so that an entry whose status cannot be read is skipped
        // without ending the loop.
        std::error_code status_error;
        if (has_pdf_suffix(name) && it->is_regular_file(status_error))
            names.push_back(name);
    }
    // Also set when reading breaks off midway, so a partial list is not returned.
    if (error)
        throw std::runtime_error(QStringLiteral("Der Ordner „%1“ kann nicht gelesen werden: %2")
                                     .arg(folder, QString::fromLocal8Bit(error.message()))
                                     .toStdString());
    natural_sort(names);
    return names;
}

} // namespace lumarek
