#include "engine/run/recognition_hints.h"

#include "engine/run/filing_hints.h"

#include <algorithm>

namespace lumarek {

SourceFindings after_recognition(SourceFindings findings, const RecognitionOutcome& outcome) {
    std::erase_if(findings.pages_without_text, [&](int page) {
        return std::binary_search(outcome.recognised.begin(), outcome.recognised.end(), page);
    });
    return findings;
}

QStringList recognition_hints(const QString& name, const RecognitionOutcome& outcome) {
    QStringList hints;
    if (!outcome.recognised.empty())
        hints << name + QStringLiteral(": Text auf Seite %1 durch Texterkennung ergänzt.")
                            .arg(page_ranges(outcome.recognised));
    if (!outcome.unsure.empty())
        hints << name + QStringLiteral(": Texterkennung unsicher auf Seite %1.")
                            .arg(page_ranges(outcome.unsure));
    return hints;
}

} // namespace lumarek
