#pragma once

#include <QString>
#include <QStringList>

namespace lumarek {

// The PDFs of a folder as the attachment list shows them: names ending in ".pdf" in
// any letter case that name a regular file (links count by their target; hidden files
// count; sub-folders never), in natural order, stable. Throws std::runtime_error with
// a German message when the folder cannot be read.
QStringList list_pdf_names(const QString& folder);

// The files of a folder a run numbers: the PDFs as list_pdf_names has them and images
// (".jpg", ".jpeg", ".png", ".tif", ".tiff", ".heic") and office documents (".docx", ".doc",
// ".odt", ".rtf"), all in one natural order.
QStringList list_source_names(const QString& folder);

// True when the name ends in ".pdf" in any letter case.
bool has_pdf_suffix(const QString& name);

// True when the name ends in the suffix of an image the run takes, in any letter case.
bool has_image_suffix(const QString& name);

// True when the name ends in the suffix of an office document the run converts, in any
// letter case.
bool has_office_suffix(const QString& name);

// The names of the files' numbered copies: a PDF keeps its name, an image's or an office
// document's copy is a PDF named like it ("Foto.jpg" gives "Foto.pdf"). Where that name is
// another file's already, the whole name is kept before ".pdf" ("Foto.jpg.pdf"). Compared
// case-blind.
QStringList pdf_copy_names(const QStringList& names);

} // namespace lumarek
