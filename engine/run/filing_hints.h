#pragma once

#include "engine/cover/file_survey.h"
#include "engine/outputs/output_part.h"
#include "engine/pdf/source_findings.h"
#include "engine/rules/message_plan.h"
#include "engine/rules/numbering_options.h"
#include "engine/rules/output_names.h"
#include "engine/run/hint.h"

#include <QString>

#include <cstdint>

namespace lumarek {

// Notes on one numbered file's source. `signature_kept`: its copy was written as an update
// of the original; `merged`: the name of the merged file its pages went into too, empty
// without one.
Hints source_hints(const QString& name, const SourceFindings& findings, bool signature_kept = false,
                   const QString& merged = {});

// A note naming the pages where a label covers content, or how far the content was shrunk
// to make room; empty when no label covers anything.
Hints cover_hints(const QString& name, const FileSurvey& survey);

// A note when the copy's name is one the lawyers' mailbox refuses; empty otherwise.
Hints copy_name_hints(const QString& name, const QString& copy_name);

// Every note on one numbered file as a run lists them: its source's, its copy's name unless
// the copies get names for the courts, and labels over content when `cover` is given.
// `merged` as for source_hints.
Hints numbered_file_hints(const NumberingOptions& options, const QString& name,
                          const QString& copy_name, const QString& merged,
                          const SourceFindings& findings, bool signature_kept,
                          const FileSurvey* cover);

// A note that the copy of a file opened with its password is written without one;
// empty when `opened_with_password` is false.
Hints password_hints(const QString& name, bool opened_with_password);

// Notes on the index and the merged file when a case file took their names.
Hints output_name_hints(const NumberingOptions& options, const OutputNames& names);

// Notes on the set as a whole: the copies (and the index) and the merged file against
// what one message may carry. `merged_bytes` is 0 without a merged file, which is
// written as `merged`.
Hints message_hints(int files, std::uint64_t copy_bytes, std::uint64_t merged_bytes,
                    const QString& merged);

// Notes on the messages the copies were split into, which take the place of the notes on
// one message: a file over `limit` on its own, a merged file over what a message may carry.
Hints split_message_hints(const std::vector<SentMessage>& messages,
                          const std::vector<NumberedFile>& numbered, std::uint64_t limit);

} // namespace lumarek
