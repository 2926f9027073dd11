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

// The folder in the output folder that holds the copies of one message, "Nachricht 2";
// `message` counts from 1.
QString message_folder_name(int message);
// Whether `name` is such a folder's.
bool is_message_folder_name(const QString& name);
// The merged file of one message, "Alle_Anhänge_nummeriert_Nachricht_2.pdf" for `merged`
// "Alle_Anhänge_nummeriert.pdf".
QString message_merged_name(const QString& merged, int message);

} // namespace lumarek
