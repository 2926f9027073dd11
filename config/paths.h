#pragma once

#include <QString>

namespace lumarek {

// Where settings.json and error.log live: beside the executable, on macOS in the user's
// Application Support folder (created on every call). Computed anew at every call.
QString app_dir();

// The folder app_dir() names for an executable in `executable_dir` outside macOS: that
// folder while the user may write there (a portable or build-tree copy), otherwise the
// user's own data folder Korvath/Lumarek (~/.local/share on Linux, %LOCALAPPDATA% on
// Windows), created on every call, as an installed system keeps programs read-only.
QString app_dir_for(const QString& executable_dir);

// Points app_dir() at another directory for the rest of the process; an empty text
// restores the platform's directory. Lets tests keep their files in a folder of their own.
void redirect_app_dir(const QString& dir);

// Where Lumarek keeps what it can make again: ~/.cache/lumarek on Linux. Computed anew at
// every call.
QString cache_dir();

// Where text recognition keeps the pages it has read: Texterkennung in cache_dir(), which
// it closes to other users where it finds it open. Computed anew at every call.
QString text_cache_dir();

// The shipped data file `name` (e.g. "assets/app_icon.png"), whether or not it exists.
QString resource_path(const QString& name);

// The directory whose "assets" folder holds the shipped data, for an executable in
// `executable_dir`: the build tree and Windows keep it beside the executable, an
// installed Unix layout under share/lumarek, a macOS bundle in Resources. Falls back to
// the executable's directory.
QString resource_dir_for(const QString& executable_dir);

} // namespace lumarek
