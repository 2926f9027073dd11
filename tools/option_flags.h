#pragma once

#include "engine/rules/settings_object.h"

#include <QString>
#include <QStringList>

namespace lumarek {

// The numbering options' command-line flags, one for each option of the table that
// names one: "--start 3", "--position=Unten rechts", "--merge", "--no-merge".

// When `args[i]` is one of them, puts its value into `overrides` under the option's
// settings key, advances `i` past a separate value and returns true; a wrong value
// sets `error` (naming what is allowed). False for any other argument.
bool parse_option_flag(const QStringList& args, int& i, Settings& overrides, QString& error);

// The help's lines for these flags.
QString option_flags_help();

} // namespace lumarek
