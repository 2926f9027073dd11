/*
 * Sorts what is already known of the named files into the list's marks, without opening a file.
 */
#include "ui/sources/pdf_marks.h"

#include "ui/sources/source_set.h"

namespace lumarek {

PdfMarks pdf_marks(const SourceSet& sources, const QStringList& names) {
    PdfMarks marks;
    for (const QString& name : names) {
        const FileFacts* facts = sources.facts(name);
        if (!facts)
            continue;
        // A signed file that cannot be numbered gets the failure mark alone.
        if (!facts->numberable())
            marks.unopenable.insert(
                name, {facts->failure_kind, QString::fromStdString(facts->failure), facts->opens});
        else if (facts->signed_file)
            marks.signed_files.insert(name);
    }
    return marks;
}

} // namespace lumarek
