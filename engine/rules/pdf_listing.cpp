#include "engine/rules/pdf_listing.h"

#include "engine/rules/natural_key.h"

#include <QFile>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace lumarek {

namespace fs = std::filesystem;

namespace {

// A name that is not valid in the file system's encoding (an old archive's Latin-1 name
// on a UTF-8 system) is shown as well as it decodes, rather than failing the folder.
QString display_name(const fs::path& name) {
#ifdef _WIN32
    return QString::fromStdWString(name.wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(name.native()));
#endif
}

} // namespace

bool has_pdf_suffix(const QString& name) {
    return name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

QStringList list_pdf_names(const QString& folder) {
    const fs::path dir(folder.toStdU16String());
    std::error_code error;
    fs::directory_iterator it(dir, error);
    QStringList names;
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const QString name = display_name(it->path().filename());
        std::error_code status_error;
        if (has_pdf_suffix(name) && it->is_regular_file(status_error))
            names.push_back(name);
    }
    if (error)
        throw std::runtime_error(QStringLiteral("Der Ordner „%1“ kann nicht gelesen werden: %2")
                                     .arg(folder, QString::fromLocal8Bit(error.message()))
                                     .toStdString());
    natural_sort(names);
    return names;
}

} // namespace lumarek
