#pragma once

#include "engine/pdf/open_source.h"
#include "engine/run/recognise_step.h"
#include "engine/run/survey_step.h"

#include <functional>
#include <optional>
#include <string>

namespace lumarek {

// A file's way to its numbered pages, the same in the batch run and in the preview:
// open → findings → survey → recognise text → make room → stamp. Each step is a function of its own
// (open_source.h, survey_step.h, make_room.h, stamping.h); this puts them in order.

// The numbers a file's labels carry.
struct FileNumbering {
    const NumberingOptions& options;
    long long file_index = 0;
    long long pages_before = 0; // pages counted before the file
};

// Sees a page with room made, just before its labels go on.
using BeforeLabels = std::function<void(PdfPage& page)>;

// Makes room on the page at `page_offset` of its file and stamps it.
void number_page(PdfPage& page, const FileNumbering& numbering, int page_offset,
                 double content_scale, const BeforeLabels& before_labels = {});

// A source file with every page stamped, not yet saved.
struct StampedSource {
    OpenedSource opened;
    std::optional<FileSurvey> survey; // the survey step's: made only where content shrinks
    RecognitionOutcome recognition;
};

// Runs every step over the file `source`, whose copy goes to `copy_path`. Without a
// survey made ahead (`made_ahead`) the survey step surveys the open file. The pages
// without text get the text `recognised` holds for them. A failure leaves no working copy
// behind.
StampedSource number_source(const SourceRef& source, const std::string& copy_path,
                            const FileNumbering& numbering, const SurveyLookup& made_ahead,
                            const RecognitionLookup& recognised = {});

} // namespace lumarek
