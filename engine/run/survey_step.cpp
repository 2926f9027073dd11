/*
 * Decides when a file's survey is obtained: before stamping only if the options shrink content,
 * otherwise at the end for the hints.
 */
#include "engine/run/survey_step.h"

namespace lumarek {

std::optional<FileSurvey> survey_to_make_room(const NumberingOptions& options,
                                              const SurveyLookup& lookup) {
    if (!shrinks_content(options))
        return std::nullopt;
    return lookup();
}

double content_scale_of(const std::optional<FileSurvey>& survey) {
    return survey ? survey->content_scale : 1;
}

FileSurvey survey_for_hints(const SurveyLookup& made_ahead, const SourceRef& source,
                            const NumberingOptions& options, long long file_index,
                            long long pages_before) {
    if (std::optional<FileSurvey> survey = made_ahead())
        return *survey;
    // Only survey_file is covered: its failure gives an empty survey, while an exception thrown by
    // made_ahead still reaches the caller.
    try {
        return survey_file(source, options, file_index, pages_before);
    } catch (const std::exception&) {
        return FileSurvey();
    }
}

} // namespace lumarek
