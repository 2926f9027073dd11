#include "engine/base/private_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lumarek {

namespace {

constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;

void close_to_others(const QString& path, QFileDevice::Permissions wanted) {
    if (QFile::permissions(path) & others)
        QFile::setPermissions(path, wanted);
}

} // namespace

bool make_private_folder(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.exists()) {
        // Created with the mode given, whatever the umask, so that no moment exists in
        // which another user could open the folder.
        const QString parent = info.absolutePath();
        if (parent != info.absoluteFilePath() && !QFileInfo(parent).exists() &&
            !make_private_folder(parent))
            return false;
        // Another thread may make it at the same moment: what counts is that it is there.
        QDir().mkdir(info.absoluteFilePath(), owner_only_folder);
    }
    if (!QFileInfo(folder).isDir())
        return false;
    close_to_others(folder, owner_only_folder);
    return true;
}

void make_private_file(const QString& path) {
    close_to_others(path, owner_only_file);
}

} // namespace lumarek
