/*
 * Carries the build's version through the process environment; publishing has to precede the first
 * read, because that read is cached.
 */
#include "config/constants.h"

#include <QtGlobal>

namespace lumarek {

namespace {
constexpr char version_variable[] = "LUMAREK_BUILD_VERSION";
}

void publish_build_version() {
    qputenv(version_variable, LUMAREK_VERSION);
}

const QString& app_version() {
    static const QString version = qEnvironmentVariable(version_variable, QStringLiteral("1.0"));
    return version;
}

} // namespace lumarek
