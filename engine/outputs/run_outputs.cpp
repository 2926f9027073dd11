#include "engine/outputs/run_outputs.h"

#include "engine/outputs/index_file.h"
#include "engine/outputs/merged_file.h"
#include "engine/outputs/numbered_copies.h"

#include <algorithm>

namespace lumarek {

RunOutputs::RunOutputs(const NumberingOptions& options, const QString& src, const QString& out,
                       const OutputNames& names, int files) {
    parts.push_back(std::make_unique<NumberedCopies>(out));
    if (options.attachment_index)
        parts.push_back(std::make_unique<IndexFile>(options, src, out, names.index));
    if (options.merge)
        parts.push_back(std::make_unique<MergedFile>(options, out, names.merged, files));
}

void RunOutputs::take(const NumberedFile& file, PdfDocument& doc) {
    for (auto part = parts.begin(); part != parts.end(); ++part) {
        try {
            (*part)->take(file, doc);
        } catch (...) {
            for (auto taken = parts.begin(); taken != part; ++taken)
                (*taken)->take_back(file.idx);
            throw;
        }
    }
}

void RunOutputs::keep(const NumberedFile& file, PdfDocument& doc) {
    for (const auto& part : parts)
        part->keep(file, doc);
}

bool RunOutputs::take_in_order() const {
    return std::any_of(parts.begin(), parts.end(),
                       [](const auto& part) { return part->takes_in_order(); });
}

void RunOutputs::take_back(int idx) noexcept {
    for (const auto& part : parts)
        part->take_back(idx);
}

FinishedOutputs RunOutputs::finish(const RunEnd& end, RunErrors& errors) {
    FinishedOutputs finished;
    for (const auto& part : parts)
        part->finish(end, finished, errors);
    return finished;
}

} // namespace lumarek
