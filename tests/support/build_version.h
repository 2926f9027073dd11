#pragma once

#include <QString>

namespace lumarek::testing {

// The version the project declares for this build, to compare what the program shows.
inline QString build_version() {
    return QStringLiteral(LUMAREK_PROJECT_VERSION);
}

} // namespace lumarek::testing
