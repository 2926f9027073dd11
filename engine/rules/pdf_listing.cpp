/*
 * Lists a folder's files by suffix in natural order and derives the names of their PDF copies. The
 * two public listings differ only in the predicate they hand to the shared directory walk, which
 * filters, sorts and reports failure. The copy names are worked out from the list of names alone,
 * without looking at the disk.
 */
#include "engine/rules/pdf_listing.h"

#include "engine/rules/natural_key.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <filesystem>
#include <iterator>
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

const char* const image_suffixes[] = {".jpg", ".jpeg", ".png", ".tif", ".tiff", ".heic"};
const char* const office_suffixes[] = {".docx", ".doc", ".odt", ".rtf"};

bool has_suffix_of(const QString& name, const char* const* begin, const char* const* end) {
    return std::any_of(begin, end, [&](const char* suffix) {
        return name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
    });
}

// An image or an office document: its copy is a PDF under a name of its own.
bool becomes_pdf(const QString& name) {
    return has_image_suffix(name) || has_office_suffix(name);
}

QStringList list_names(const QString& folder, bool (*wanted)(const QString&)) {
    const fs::path dir(folder.toStdU16String());
    std::error_code error;
    fs::directory_iterator it(dir, error);
    QStringList names;
    // A failed open or increment sets the error and ends the loop without throwing; the check
    // afterwards then discards the partial list and throws the German message.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const QString name = display_name(it->path().filename());
        // Kept apart from the loop's error, so that an entry whose status cannot be read, such as
        // a dangling link, is skipped without ending the listing.
        std::error_code status_error;
        if (wanted(name) && it->is_regular_file(status_error))
            names.push_back(name);
    }
    if (error)
        throw std::runtime_error(QStringLiteral("Der Ordner „%1“ kann nicht gelesen werden: %2")
                                     .arg(folder, QString::fromLocal8Bit(error.message()))
                                     .toStdString());
    natural_sort(names);
    return names;
}

bool is_source_name(const QString& name) {
    return has_pdf_suffix(name) || becomes_pdf(name);
}

} // namespace

bool has_image_suffix(const QString& name) {
    return has_suffix_of(name, std::begin(image_suffixes), std::end(image_suffixes));
}

bool has_office_suffix(const QString& name) {
    return has_suffix_of(name, std::begin(office_suffixes), std::end(office_suffixes));
}

QStringList pdf_copy_names(const QStringList& names) {
    // Names that stay as they are get reserved first, wherever they stand in the list: for
    // "Foto.jpg" before "foto.pdf", the image's copy becomes "Foto.jpg.pdf".
    QSet<QString> taken;
    for (const QString& name : names)
        if (!becomes_pdf(name))
            taken.insert(name.toCaseFolded());
    QStringList copies;
    for (const QString& name : names) {
        if (!becomes_pdf(name)) {
            copies << name;
            continue;
        }
        // A dot is certain to be found, since becomes_pdf accepts only dotted suffixes; cutting at
        // the last one turns "Scan.v2.tiff" into "Scan.v2.pdf".
        QString copy = name.left(name.lastIndexOf(u'.')) + QStringLiteral(".pdf");
        if (taken.contains(copy.toCaseFolded()))
            copy = name + QStringLiteral(".pdf");
        // Later files must see this name too: "Foto.jpg" then "Foto.png" give "Foto.pdf" and
        // "Foto.png.pdf", so the result depends on list order.
        taken.insert(copy.toCaseFolded());
        copies << copy;
    }
    return copies;
}

QStringList list_source_names(const QString& folder) {
    return list_names(folder, is_source_name);
}

bool has_pdf_suffix(const QString& name) {
    return name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

QStringList list_pdf_names(const QString& folder) {
    return list_names(folder, has_pdf_suffix);
}

} // namespace lumarek
