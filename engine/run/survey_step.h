#pragma once

#include "engine/cover/file_survey.h"

#include <functional>
#include <optional>
#include <string>

namespace lumarek {

// A file's survey made ahead of its stamping, where one is at hand.
using SurveyLookup = std::function<std::optional<FileSurvey>()>;

// The survey step: the survey a file's pages are stamped with. Only shrinking needs it
// before the first page is stamped; otherwise there is none and `lookup` is not asked.
std::optional<FileSurvey> survey_to_make_room(const NumberingOptions& options,
                                              const SurveyLookup& lookup);

// What the content of every page of the file shrinks to: 1 without a survey.
double content_scale_of(const std::optional<FileSurvey>& survey);

// The survey of a file stamped without one, for its hints at the end of a run: made ahead,
// else made now from the file; empty when the file cannot be surveyed.
FileSurvey survey_for_hints(const SurveyLookup& made_ahead, const SourceRef& source,
                            const NumberingOptions& options, long long file_index,
                            long long pages_before);

} // namespace lumarek
