#pragma once

#include "engine/rules/options.h"
#include "engine/run/file_facts.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace lumarek {

// What a copy carries besides its source's content: the label font and the pages' new
// content, measured on one-page copies of pictures large and small.
inline constexpr std::uint64_t label_bytes_per_copy = 34'000;

// The bytes the copy of a source of `file_bytes` on disk will take as the run writes it
// with `options`: a PDF about as large as it is, an image file as large as its pictures as
// they will be stored (see FileFacts).
std::uint64_t expected_copy_bytes(std::uint64_t file_bytes, const FileFacts& facts,
                                  const Switches& options);

// The facts known of a file, by name; null while they are not.
using FactsOf = std::function<const FileFacts*(const QString& name)>;

// The expected bytes of each attachment's copy, in number order, for the files `files`
// of `folder`: what the window shows before a run. Looks at the files on disk, so it runs
// off the window's thread; a file whose facts are not known yet counts as large as it is.
std::vector<std::uint64_t> expected_attachment_bytes(const QString& folder,
                                                     const QStringList& files,
                                                     const FactsOf& facts_of,
                                                     const Switches& options);

// What the window says of the filing's expected size: its bytes, with splitting the
// messages it needs, and where one message cannot carry it what would help. Empty for no
// attachments. `pictures`: some files are pictures, which reducing photos makes smaller.
QString filing_size_sentence(const std::vector<std::uint64_t>& sizes, const Options& options,
                             bool pictures);

} // namespace lumarek
