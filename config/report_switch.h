#pragma once

#include "engine/rules/settings_object.h"

#include <QByteArray>

namespace lumarek {

// The key of "Fehlerberichte automatisch senden" in the settings.
inline constexpr const char* automatic_reports_key = "send_error_reports";

// Whether the settings let errors be sent on their own: absent means on.
bool automatic_reports(const Settings& settings);

// The switch as the settings file `bytes` holds it, read before anything else can go
// wrong: a file that cannot be parsed still holds it off where the key is written with
// false, as a user who switched it off would not have errors of a damaged file sent.
bool automatic_reports_in(const QByteArray& bytes);

// The switch in settings.json of the application directory.
bool automatic_reports_stored();

} // namespace lumarek
