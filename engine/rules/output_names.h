#pragma once

namespace lumarek {

// The names of what a run writes into the source folder.
inline constexpr const char* output_folder_name = "PDF_Ausgabe";
inline constexpr const char* merged_file_name = "Alle_Anhänge_nummeriert.pdf";
inline constexpr const char* index_file_name = "Anlagenverzeichnis.pdf";

} // namespace lumarek
