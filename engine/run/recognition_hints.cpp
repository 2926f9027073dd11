#include "engine/run/recognition_hints.h"

#include <algorithm>

namespace lumarek {

SourceFindings after_recognition(SourceFindings findings, const RecognitionOutcome& outcome) {
    // A photo is no page whose text is missing: where recognition read no word on an
    // image's page, there is nothing to search for.
    std::erase_if(findings.pages_without_text, [&](int page) {
        const auto in = [page](const std::vector<int>& pages) {
            return std::binary_search(pages.begin(), pages.end(), page);
        };
        return in(outcome.recognised) || (findings.image && in(outcome.wordless));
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
