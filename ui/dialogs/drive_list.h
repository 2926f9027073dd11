#pragma once

#include <QList>
#include <QString>
#include <QStyle>

#include <cstdint>
#include <functional>

namespace lumarek {

// One drive as the quick-access list shows it under "Dieser PC".
struct DriveEntry {
    QString label;
    QString root; // the letter, a colon and one backslash
    bool network = false;

    bool operator==(const DriveEntry&) const = default;
};

// The value GetDriveTypeW returns for a remote (network) drive.
inline constexpr unsigned remote_drive_type = 4;

// Builds the drive entries from a GetLogicalDrives bit mask (bit 0 is "A"), in letter
// order, asking `drive_type` for the GetDriveTypeW value of each root.
QList<DriveEntry> drive_entries(std::uint32_t mask,
                                const std::function<unsigned(const QString& root)>& drive_type);

// The drives of this machine; empty on every platform but Windows, and when the drive
// functions fail.
QList<DriveEntry> windows_drives();

QStyle::StandardPixmap drive_icon(const DriveEntry& drive);

} // namespace lumarek
