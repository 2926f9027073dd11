#pragma once

#include "engine/outputs/output_part.h"
#include "engine/rules/output_names.h"

#include <memory>
#include <vector>

namespace lumarek {

// The parts a run writes with its options, handed every file in the order they write:
// the copies, the index, then the merged file, which opens with the index.
class RunOutputs {
  public:
    RunOutputs(const NumberingOptions& options, const QString& src, const QString& out,
               const OutputNames& names, int files);

    // A failure fails the file; the parts that took it before give it back.
    void take(const NumberedFile& file, PdfDocument& doc);
    void keep(const NumberedFile& file, PdfDocument& doc);
    bool take_in_order() const;
    void take_back(int idx) noexcept;
    FinishedOutputs finish(const RunEnd& end, RunErrors& errors);

  private:
    std::vector<std::unique_ptr<OutputPart>> parts;
};

} // namespace lumarek
