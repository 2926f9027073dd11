#pragma once

#include "engine/outputs/output_part.h"

namespace lumarek {

// With the copies split into messages, a merged file for each message beside their
// folders ("Alle_Anhänge_nummeriert_Nachricht_1.pdf", …): the pages of exactly its
// copies, read back from its folder, with their bookmarks; the first opens with the index.
// Labels and page numbers are the copies', those of the whole filing.
class MessageMergedFiles : public OutputPart {
  public:
    // `name`: what the merged file of the whole filing would be called; `files`: how many
    // the run numbers, and so the most messages it can fill.
    MessageMergedFiles(const NumberingOptions& options, QString out, QString name, int files)
        : options(options), out(std::move(out)), name(std::move(name)), files(files) {}

    OutputStage stage() const override { return OutputStage::Merged; }
    QStringList file_names() const override;
    bool lists_every_file() const override { return true; }

    void finish(const RunEnd& end, FinishedOutputs& finished, RunErrors& errors) override;

  private:
    // Writes the merged file of `message` to `path`; returns its size.
    std::uint64_t write(const RunEnd& end, const std::optional<AttachmentIndex>& index,
                        const SentMessage& message, const QString& path) const;

    const NumberingOptions& options;
    const QString out;
    const QString name;
    const int files;
};

} // namespace lumarek
