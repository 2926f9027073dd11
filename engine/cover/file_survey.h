#pragma once

#include "engine/cover/label_cover.h"
#include "engine/pdf/open_source.h"
#include "engine/rules/content_scale.h"
#include "engine/rules/numbering_options.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lumarek {

class PdfPage;

// How the labels of one file meet its content, found before it is stamped.
struct FileSurvey {
    // Pages (from 0) on which a label would cover content as the page is.
    std::vector<int> covered_pages;
    // What the content of every page is shrunk to: 1 unless pages are covered, shrinking
    // is on and a scale of at least fewest_percent frees every label of the file.
    double content_scale = 1;
    // Pages are covered and shrinking is on, but only a smaller scale would free them.
    bool beyond_shrinking = false;
    int pages = 0; // of the file
};

// Surveys made before a run for the same files and labels (the window's), by the file's
// place in the list and the pages counted before it; none where there is none at hand.
using MadeSurveys = std::function<std::optional<FileSurvey>(int idx, long long pages_before)>;

// Whether the options put the same labels on the same places and shrink alike, so that a
// survey made with one holds for the other.
bool same_labels(const NumberingOptions& a, const NumberingOptions& b);

// Where the content of a page of that size shrinks towards, away from the options' labels.
PagePoint content_anchor(PageSize page, const NumberingOptions& options);

// The labels add_page_numbering stamps on the page, each with the content under it at
// each of the first `steps` content scales (1: only as the page is).
std::vector<LabelCover> page_label_covers(PdfPage& page, const NumberingOptions& options,
                                          long long file_index, long long page_offset,
                                          long long pages_before, int steps = 1);

// Checks every page of the file as the batch run stamps it (the numbers as for
// add_page_numbering), and with shrinking on finds the scale the run applies. Only reads
// the file. Fails when the file cannot be opened or the options lack a value.
FileSurvey survey_file(const SourceRef& source, const NumberingOptions& options,
                       long long file_index, long long pages_before = 0);

// The same for the document `doc` of the file, as open_source gives it; its pages are only
// read. For a longer file a second thread takes part with a copy of its own. Once `cancel`
// is set, no further page is checked and the result is incomplete.
FileSurvey survey_document(PdfDocument& doc, const SourceRef& source,
                           const NumberingOptions& options, long long file_index,
                           long long pages_before, const std::atomic_bool* cancel = nullptr);

} // namespace lumarek
