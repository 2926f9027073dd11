#include "config/paths.h"

#include "engine/base/private_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <filesystem>
#include <string>
#include <system_error>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(Q_OS_MACOS)
#include <mach-o/dyld.h>
#endif

namespace lumarek {

namespace {

QString redirected_app_dir;

// Works before the application object exists, which the start-up needs for error.log.
QString executable_path() {
#if defined(Q_OS_WIN)
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return QString::fromStdWString(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
#elif defined(Q_OS_MACOS)
    uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::string buffer(size, '\0');
    if (_NSGetExecutablePath(buffer.data(), &size) != 0)
        return {};
    return QString::fromUtf8(buffer.c_str());
#else
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? QString() : QString::fromStdString(path.string());
#endif
}

QString executable_dir() {
    return QFileInfo(executable_path()).absolutePath();
}

} // namespace

QString app_dir() {
    if (!redirected_app_dir.isEmpty())
        return redirected_app_dir;
#if defined(Q_OS_MACOS)
    const QString dir = QDir::homePath() + "/Library/Application Support/Korvath/Lumarek";
    QDir().mkpath(dir);
    return dir;
#else
    return QDir::toNativeSeparators(app_dir_for(executable_dir()));
#endif
}

QString app_dir_for(const QString& executable_dir) {
    // A file really created tells the truth where permission bits do not (Windows ACLs,
    // read-only mounts).
    QTemporaryFile probe(executable_dir + "/.lumarek-probe-XXXXXX");
    if (probe.open())
        return executable_dir;
    // Named without the application object, which start-up does not have yet when it
    // opens error.log; the same folder as the platform's per-user application data.
    const QString dir =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Korvath/Lumarek";
    QDir().mkpath(dir);
    return dir;
}

void redirect_app_dir(const QString& dir) {
    redirected_app_dir = dir;
}

QString resource_dir_for(const QString& executable_dir) {
    const QDir dir(executable_dir);
    for (const char* candidate : {".", LUMAREK_INSTALLED_RESOURCES, "../Resources"}) {
        const QString resources = QDir::cleanPath(dir.filePath(candidate));
        if (QFileInfo(resources + "/assets").isDir())
            return resources;
    }
    return QDir::cleanPath(executable_dir);
}

QString cache_dir() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/lumarek";
}

QString text_cache_dir() {
    // Earlier versions left the folder open to other users.
    if (QFileInfo(cache_dir()).isDir())
        make_private_folder(cache_dir());
    return cache_dir() + "/Texterkennung";
}

QString resource_path(const QString& name) {
    return QDir::toNativeSeparators(resource_dir_for(executable_dir()) + '/' + name);
}

} // namespace lumarek
