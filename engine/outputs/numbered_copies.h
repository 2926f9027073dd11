#pragma once

#include "engine/outputs/output_part.h"

namespace lumarek {

// The numbered copy of every file, under its copy name in the output folder.
class NumberedCopies : public OutputPart {
  public:
    explicit NumberedCopies(QString out) : out(std::move(out)) {}

    void keep(const NumberedFile& file, PdfDocument& doc) override;
    void finish(const RunEnd& end, FinishedOutputs& finished, RunErrors& errors) override;

  private:
    const QString out;
};

} // namespace lumarek
