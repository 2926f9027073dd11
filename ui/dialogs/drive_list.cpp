/*
 * Turns a bit mask of drive letters into entries for a list and picks an icon for each. The drive
 * type is asked through a function argument, so drive_entries itself needs no Windows call;
 * windows_drives supplies the real mask and type.
 */
#include "ui/dialogs/drive_list.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace lumarek {

QList<DriveEntry> drive_entries(std::uint32_t mask,
                                const std::function<unsigned(const QString& root)>& drive_type) {
    QList<DriveEntry> drives;
    for (int letter = 0; letter < 26; ++letter) {
        // A mask of 12 has bits 2 and 3 set and gives C and D.
        if (!(mask & (std::uint32_t{1} << letter)))
            continue;
        const QString root = QChar(u'A' + letter) + QStringLiteral(":\\");
        const bool network = drive_type(root) == remote_drive_type;
        const QString label = network ? root + QStringLiteral("  (Netzlaufwerk)") : root;
        drives.push_back({label, root, network});
    }
    return drives;
}

QList<DriveEntry> windows_drives() {
#ifdef Q_OS_WIN
    // GetLogicalDrives returns 0 on failure, which yields an empty list.
    return drive_entries(GetLogicalDrives(), [](const QString& root) {
        return static_cast<unsigned>(GetDriveTypeW(reinterpret_cast<LPCWSTR>(root.utf16())));
    });
#else
    return {};
#endif
}

QStyle::StandardPixmap drive_icon(const DriveEntry& drive) {
    return drive.network ? QStyle::SP_DriveNetIcon : QStyle::SP_DriveHDIcon;
}

} // namespace lumarek
