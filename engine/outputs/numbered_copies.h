#pragma once

#include "engine/outputs/output_part.h"

namespace lumarek {

// The numbered copy of every file, under its copy name in the output folder.
class NumberedCopies : public OutputPart {
  public:
    // `copy_names`: of every file of the run, in list order.
    NumberedCopies(QString out, QStringList copy_names)
        : out(std::move(out)), copy_names(std::move(copy_names)) {}

    OutputStage stage() const override { return OutputStage::Copies; }
    QStringList file_names() const override { return copy_names; }

    void keep(const NumberedFile& file, PdfDocument& doc) override;
    void finish(const RunEnd& end, FinishedOutputs& finished, RunErrors& errors) override;

  private:
    const QString out;
    const QStringList copy_names;
};

} // namespace lumarek
