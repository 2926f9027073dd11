#pragma once

#include <QString>
#include <QStringList>

namespace lumarek {

// The PDFs of a folder as the attachment list shows them: names ending in ".pdf" in
// any letter case that name a regular file (links count by their target; hidden files
// count; sub-folders never), in natural order, stable. Throws std::runtime_error with
// a German message when the folder cannot be read.
QStringList list_pdf_names(const QString& folder);

// True when the name ends in ".pdf" in any letter case.
bool has_pdf_suffix(const QString& name);

} // namespace lumarek
