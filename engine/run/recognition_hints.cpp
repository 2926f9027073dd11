#include "engine/run/recognition_hints.h"

#include <algorithm>

namespace lumarek {

SourceFindings after_recognition(SourceFindings findings, const RecognitionOutcome& outcome) {
    std::erase_if(findings.pages_without_text, [&](int page) {
        return std::binary_search(outcome.recognised.begin(), outcome.recognised.end(), page);
    });
    return findings;
}

Hints recognition_hints(const QString& name, const RecognitionOutcome& outcome) {
    Hints hints;
    if (!outcome.recognised.empty())
        hints.push_back(
            {.kind = HintKind::TextRecognised, .file = name, .pages = outcome.recognised});
    if (!outcome.unsure.empty())
        hints.push_back(
            {.kind = HintKind::RecognitionUnsure, .file = name, .pages = outcome.unsure});
    return hints;
}

} // namespace lumarek
