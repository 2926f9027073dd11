#pragma once

#include "engine/outputs/output_part.h"
#include "engine/rules/output_names.h"

#include <memory>
#include <vector>

namespace lumarek {

// The parts a run writes with its options, handed every file in the order of their stages.
class RunOutputs {
  public:
    // `copy_names`: the names the copies of the run's files get, in list order.
    RunOutputs(const NumberingOptions& options, const QString& src, const QString& out,
               const QStringList& copy_names);

    // The files the parts write, in their order.
    QStringList file_names() const;

    // A failure fails the file; the parts that took it before give it back.
    void take(const NumberedFile& file, PdfDocument& doc);
    void keep(const NumberedFile& file, PdfDocument& doc);
    bool take_in_order() const;
    void take_back(int idx) noexcept;
    FinishedOutputs finish(const RunEnd& end, RunErrors& errors);
    // After `finish`: the files of parts that stand for the whole set which lie in the
    // output folder from an earlier run although this one wrote copies beside them.
    QStringList outdated(const RunEnd& end, const FinishedOutputs& finished) const;

  private:
    const QString out;
    std::vector<std::unique_ptr<OutputPart>> parts; // by stage
};

} // namespace lumarek
