#pragma once

#include "engine/outputs/output_part.h"

namespace lumarek {

// Splits the saved copies into messages to the court: folders "Nachricht 1", "Nachricht
// 2", … of the output folder, filled in number order within the options' limit and the
// court's count of files. Planned once the copies are saved, from their sizes; the first
// message keeps room for the index, measured by writing it for the plan.
class MessageFolders : public OutputPart {
  public:
    // `index`: the index's name, empty without one.
    MessageFolders(const NumberingOptions& options, QString src, QString out, QString index)
        : options(options), src(std::move(src)), out(std::move(out)), index(std::move(index)) {}

    OutputStage stage() const override { return OutputStage::Messages; }
    // Its folders are known once the copies are saved; the copies' names are theirs.
    QStringList file_names() const override { return {}; }
    QStringList left_from_earlier(const FinishedOutputs& finished) const override;

    void finish(const RunEnd& end, FinishedOutputs& finished, RunErrors& errors) override;

  private:
    std::vector<SentMessage> planned(const RunEnd& end) const;
    // The size of the index of `end` naming the messages of `messages`.
    std::uint64_t index_bytes(const RunEnd& end, const std::vector<SentMessage>& messages) const;

    const NumberingOptions& options;
    const QString src;
    const QString out;
    const QString index;
};

// The PDFs in the message folders of the output folder `out`, as "Nachricht 1/name.pdf".
QStringList message_folder_files(const QString& out);

// Removes the message folders of `out` that are empty, as an earlier plan of more messages
// leaves them once their copies are in the trash: an empty "Nachricht 5" looks like a
// message to send.
void remove_empty_message_folders(const QString& out);

} // namespace lumarek
