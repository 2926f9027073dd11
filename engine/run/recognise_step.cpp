/*
 * Adds recognised text as a layer to the pages that have none, sorts those pages by how the
 * reading went, and picks the resolution a page is read at.
 */
#include "engine/run/recognise_step.h"

#include "engine/pdf/text_layer.h"

#include <algorithm>

namespace lumarek {

RecognitionOutcome add_recognised_text(PdfDocument& doc, const SourceFindings& findings,
                                       const RecognitionLookup& lookup) {
    RecognitionOutcome outcome;
    if (!lookup || findings.pages_without_text.empty())
        return outcome;
    const RecognisedPages pages = lookup();
    // The outcome's lists take over the order of the findings, and after_recognition looks pages
    // up in them by binary search, so the findings must name pages in ascending order.
    for (int index : findings.pages_without_text) {
        const auto found = pages.find(index);
        if (found == pages.end())
            continue;
        if (found->second.words.empty()) {
            outcome.wordless.push_back(index);
            continue;
        }
        PdfPage page = page_at(doc, index);
        add_text_layer(page, found->second);
        outcome.recognised.push_back(index);
        if (found->second.unsure)
            outcome.unsure.push_back(index);
    }
    return outcome;
}

double recognition_dpi(std::optional<double> scan_dpi) {
    // A 150 dpi scan gives 200, a 600 dpi scan 400.
    return scan_dpi ? std::clamp(*scan_dpi, 200.0, 400.0) : 300.0;
}

} // namespace lumarek
