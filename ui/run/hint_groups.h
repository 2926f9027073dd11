#pragma once

#include <QStringList>

namespace lumarek {

// The run's hints as the window lists them: hints of one kind for several files ("NAME:
// text", where the texts differ at most in parentheses) become one entry that names the
// files and says the text once; every other hint stays as it is. Entries keep the order
// of their first hint.
QStringList grouped_hints(const QStringList& hints);

// "a, b und c", or with more than three names "a, b und 10 weitere".
QString named_files(const QStringList& names);

} // namespace lumarek
