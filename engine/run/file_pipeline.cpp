/*
 * Takes one source document from opening to stamped pages, leaving the save to the caller. The
 * survey settles a single content scale for the file, recognised text goes in next, and then each
 * page has room made before its labels are stamped.
 */
#include "engine/run/file_pipeline.h"

#include "engine/run/make_room.h"
#include "engine/stamp/stamping.h"

namespace lumarek {

void number_page(PdfPage& page, const FileNumbering& numbering, int page_offset,
                 double content_scale, const BeforeLabels& before_labels) {
    make_room(page, numbering.options, content_scale);
    // The hook may be empty, and calling an empty std::function throws.
    if (before_labels)
        before_labels(page);
    add_page_numbering(page, numbering.options, numbering.file_index, page_offset,
                       numbering.pages_before);
}

StampedSource number_source(const SourceRef& source, const std::string& copy_path,
                            const FileNumbering& numbering, const SurveyLookup& made_ahead,
                            const RecognitionLookup& recognised) {
    StampedSource stamped;
    stamped.opened = open_source(source, SourceUse::Number, copy_path);
    PdfDocument& doc = stamped.opened.doc;
    try {
        // Must come before the page loop: one scale serves the whole file, and the pages don't yet
        // carry this run's labels.
        stamped.survey = survey_to_make_room(numbering.options, [&] {
            std::optional<FileSurvey> survey = made_ahead();
            if (!survey)
                survey = survey_document(doc, source, numbering.options, numbering.file_index,
                                         numbering.pages_before);
            return survey;
        });
        const double scale = content_scale_of(stamped.survey);
        stamped.recognition = add_recognised_text(doc, stamped.opened.findings, recognised);
        for (int offset = 0; offset < stamped.opened.pages; ++offset) {
            PdfPage page = page_at(doc, offset);
            number_page(page, numbering, offset, scale);
        }
    } catch (...) {
        // Catches everything only to clean up; the rethrow leaves reporting to the caller.
        discard_working_copy(doc);
        throw;
    }
    return stamped;
}

} // namespace lumarek
