#pragma once

#include "engine/outputs/run_errors.h"
#include "engine/rules/attachment_index.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace lumarek {

class PdfDocument;

// A stamped file as the outputs see it.
struct NumberedFile {
    int idx = 0;   // its place in the list
    QString name;  // of the source
    int place = 0; // the attachment number's place: its place in the list less the files
                   // left out before it
    QString copy_name;
    int pages = 0;
    long long pages_before = 0; // what its page numbers were counted from
};

// The files of a run once no further file is numbered.
struct RunEnd {
    std::vector<NumberedFile> numbered; // whose copies are saved, in list order
    bool stopped = false;
};

// One message to the court as the run filled it: a run of the numbered files in its
// folder of the output folder.
struct SentMessage {
    QString folder; // "Nachricht 1"
    int first = 0;  // its first file's place in RunEnd::numbered
    int count = 0;
    std::uint64_t bytes = 0; // of the files in its folder
    int files = 0;
    bool over_limit = false; // it holds one file that is over the limit on its own
    QString merged;          // its merged file's name in the output folder, once written
    std::uint64_t merged_bytes = 0;
};

// What the parts finished so far leave to the parts after them and to the hints on the set.
struct FinishedOutputs {
    // The copies and the index: the files of one message to the court.
    int files_to_send = 0;
    std::uint64_t bytes_to_send = 0;
    std::uint64_t merged_bytes = 0;       // 0 without a merged file
    std::optional<AttachmentIndex> index; // as written; none when it was not
    QStringList written;                  // names in the output folder, as saved by this run
    // With the copies split into messages, in their order; empty otherwise.
    std::vector<SentMessage> messages;
};

// When a part finishes, in the run's order: the copies are split into messages before the
// index names each one's message; the merged file opens with the index, so the index is
// written first.
enum class OutputStage { Copies, Messages, Index, Merged };

// One output of a run. The run hands every file to each part twice: in list order while
// the next file waits, then on a thread of its own beside other files. When a file fails
// after that, the parts give back what they took of it and of the files after it, which
// are numbered again. A new output is one new part.
class OutputPart {
  public:
    virtual ~OutputPart() = default;

    virtual OutputStage stage() const = 0;
    // The names of the files the part writes into the output folder.
    virtual QStringList file_names() const = 0;
    // Whether its file stands for every numbered file of the set: one left from an earlier
    // run beside new copies would look current.
    virtual bool lists_every_file() const { return false; }
    // After `finish`: files an earlier run left where the part writes, under names other
    // than its own, which would be filed beside the new ones.
    virtual QStringList left_from_earlier(const FinishedOutputs&) const { return {}; }

    // In list order. Saving renumbers a document's objects, so whatever a part copies out
    // of the stamped file it copies here. A failure fails the file.
    virtual void take(const NumberedFile&, PdfDocument&) {}
    // Beside other files, after every part took the file; a failure fails the file.
    virtual void keep(const NumberedFile&, PdfDocument&) {}
    // Whether what the part took of a file depends on the files taken before it: a file
    // that fails after it was taken then sends the files after it round again.
    virtual bool takes_in_order() const { return false; }
    // The file at `idx` failed after it was taken; the files after it come again.
    virtual void take_back(int) noexcept {}
    // Writes what the part writes once the run is over; its failures are error lines.
    virtual void finish(const RunEnd& end, FinishedOutputs& finished, RunErrors& errors) = 0;
};

} // namespace lumarek
