#pragma once

#include "engine/rules/options.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace lumarek {

// The numbering options' command-line flags, one for each row of the option table that
// names one: "--start 3", "--position=Unten rechts", "--merge", "--no-merge".
class OptionFlags {
  public:
    // When `args[i]` is one of them, keeps its value, advances `i` past a separate value
    // and returns true; a wrong value sets `error` (naming what is allowed). False for
    // any other argument.
    bool parse(const QStringList& args, int& i, QString& error);

    bool empty() const { return given.empty(); }

    // Lays the values given over `options` in the order given, as the form would show
    // them had they been typed into it.
    void apply_to(Options& options) const;

  private:
    std::vector<std::function<void(Options&)>> given;
};

// The help's lines for these flags.
QString option_flags_help();

// The help's lines under --settings: the keys a settings file may hold for the form and
// the defaults that stand in for missing ones.
QString settings_file_help();

} // namespace lumarek
