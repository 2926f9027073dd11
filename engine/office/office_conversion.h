#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace lumarek {

// Whether LibreOffice (`soffice`) is on the PATH to convert office documents.
bool office_converter_available();

// Where converted documents are kept, found by their content; by default the user's cache
// folder. Set it before any conversion.
void set_office_cache_folder(const QString& folder);
QString office_cache_folder();

// Called as each document is done: documents done, documents being converted in all.
using ConversionProgress = std::function<void(int done, int total)>;

// How long LibreOffice may take for one document: a minute unless set.
void set_office_time_limit(std::chrono::milliseconds per_document);

// Converts the documents at `paths` (UTF-8) whose PDF is not kept yet, all in one start of
// LibreOffice with a profile of its own, and keeps their PDFs. A document that takes longer
// than the time limit, or that LibreOffice cannot read, is not kept and fails when it is
// opened, until the next conversion tries it again; the documents after one that ran out of
// time wait for the next conversion.
// Returns how many were converted; `progress` is not called where all were kept. Without
// LibreOffice nothing is converted.
int convert_office_documents(const std::vector<std::string>& paths,
                             const ConversionProgress& progress = {},
                             const std::atomic_bool* stop = nullptr);

// The kept PDF of the office document at `path`, converted alone where none is kept yet.
// Fails with NeedsConverter without LibreOffice (even where a PDF is kept), as Damaged where it
// cannot be converted.
std::string converted_pdf(const std::string& path);

} // namespace lumarek
