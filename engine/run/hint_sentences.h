#pragma once

#include "engine/rules/option_table.h"
#include "engine/run/hint.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace lumarek {

// Who reads a hint: the window names an option by the form's label, the command line by
// its flag, and each says how it does what the other offers in its own way.
enum class Audience { Window, CommandLine };

// „Label“ for the window, --flag for the command line.
QString option_name(const OptionKey& option, Audience audience);

// A size as the hints and the summary say it: "4,2 MB", "187 MB".
QString megabytes(std::uint64_t bytes);

// Pages from 0 as a reader counts them, runs shortened: {2, 3, 4, 5, 6, 8} → "3–7, 9".
QString page_ranges(const std::vector<int>& pages);

// "a, b und c", or with more than three names "a, b und 10 weitere".
QString named_files(const QStringList& names);

// The hint as one line: "NAME: text" for a file, the text alone for the set.
QString hint_sentence(const Hint& hint, Audience audience);

// One line per hint, in their order.
QStringList hint_sentences(const Hints& hints, Audience audience);

// The hints as the window lists them in its boxes: hints of one kind on several files
// become one entry that names the files and says the text once (where their facts agree,
// or under a heading where the kind has one); the others stay one line each. Entries keep
// the order of their first hint.
QStringList grouped_hint_sentences(const Hints& hints, Audience audience);

} // namespace lumarek
