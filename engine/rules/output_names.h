#pragma once

#include <QString>
#include <QStringList>

namespace lumarek {

// The names of what a run writes into the source folder.
inline constexpr const char* output_folder_name = "PDF_Ausgabe";
inline constexpr const char* merged_file_name = "Alle_Anhänge_nummeriert.pdf";
inline constexpr const char* index_file_name = "Anlagenverzeichnis.pdf";

// The names the index and the merged file are written under beside the copies.
struct OutputNames {
    QString index;
    QString merged;
};

// A case file may be named like the index or the merged file: it stays a case file, and
// the output takes the first free name "Anlagenverzeichnis_1.pdf", "…_2.pdf" instead, so
// that no copy is overwritten (names compared as a case-blind file system would).
OutputNames output_names(const QStringList& copy_names);

} // namespace lumarek
