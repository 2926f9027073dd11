#pragma once

#include "engine/outputs/output_part.h"
#include "engine/rules/output_names.h"

namespace lumarek {

// The index of `numbered`, each row naming the message of `messages` that carries it
// where the copies are split into messages.
AttachmentIndex index_of(const NumberingOptions& options, const QString& src,
                         const std::vector<NumberedFile>& numbered,
                         const std::vector<SentMessage>& messages);

// Writes `index` as a PDF of its own to `path`; returns the file's size.
std::uint64_t write_index_file(const AttachmentIndex& index, const QString& path);

// The index of the numbered files, Anlagenverzeichnis.pdf unless a case file is named so;
// written only for a run that was not stopped and numbered a file. With the copies split
// into messages, the first message's folder holds it.
class IndexFile : public OutputPart {
  public:
    IndexFile(const NumberingOptions& options, QString src, QString out, QString name)
        : options(options), src(std::move(src)), out(std::move(out)), name(std::move(name)) {}

    OutputStage stage() const override { return OutputStage::Index; }
    QStringList file_names() const override;
    bool lists_every_file() const override { return true; }

    void finish(const RunEnd& end, FinishedOutputs& finished, RunErrors& errors) override;

  private:
    const NumberingOptions& options;
    const QString src;
    const QString out;
    const QString name;
};

} // namespace lumarek
