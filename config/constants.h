#pragma once

#include <QString>

namespace lumarek {

inline constexpr char APP[] = "Lumarek";
inline constexpr char SETTINGS[] = "settings.json";

// Writes this build's version into LUMAREK_BUILD_VERSION, replacing whatever the
// environment held. The first thing the process does.
void publish_build_version();

// APP_VERSION: read from LUMAREK_BUILD_VERSION at its first use ("1.0" when the variable
// is absent) and fixed from then on.
const QString& app_version();

} // namespace lumarek
