#pragma once

#include "engine/base/pdf_error.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace lumarek {

class SourceSet;

// Why a file cannot be opened, or opens but no copy of it can be written.
struct OpenFailure {
    ErrorKind kind = ErrorKind::General;
    QString message; // as the user reads it
    bool opens = false;
};

// What the list shows beside a file before any run.
struct PdfMarks {
    // Files a run cannot number, with why: they do not open as PDFs (damaged, protected by
    // a password), or no copy of them can be written.
    QHash<QString, OpenFailure> unopenable;
    // Files that carry a digital signature.
    QSet<QString> signed_files;
};

// What a signed file's mark says, in the list and in the preview.
inline constexpr char signed_file_note[] =
    "Digital signiert: Die Kopie erhält die Nummerierung als Nachtrag, die Signatur bleibt "
    "prüfbar. In der zusammengeführten Datei gilt sie nicht.";

// The marks of `names` from what the set has learned of them so far.
PdfMarks pdf_marks(const SourceSet& sources, const QStringList& names);

} // namespace lumarek
