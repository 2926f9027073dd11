#pragma once

#include "engine/rules/settings_object.h"

#include <QByteArray>

#include <string>

namespace lumarek {

// settings.json in the application directory, or an empty object when it is missing,
// unreadable, not UTF-8, not valid JSON or not a JSON object. Never reports anything.
Settings load_settings();

// Replaces settings.json with `s` in one step: a write that fails part-way leaves the
// previous file as it was. Failures are ignored.
void save_settings(const Settings& s);

// The bytes of the settings file: 2-blank indentation, non-ASCII characters as
// themselves, floats in their shortest round-trip form, no line break at the end.
std::string settings_text(const Settings& s);

// The settings object held by `bytes`, or an empty object, as load_settings reads it.
Settings parse_settings(const QByteArray& bytes);

} // namespace lumarek
