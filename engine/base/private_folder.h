#pragma once

#include <QFileDevice>
#include <QString>

namespace lumarek {

// Folders and files only their owner may read: what a cache keeps was read from a
// client's files.
inline constexpr QFileDevice::Permissions owner_only_folder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
inline constexpr QFileDevice::Permissions owner_only_file =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Makes `folder` and any missing folders above it readable by the owner only, and closes
// `folder` itself where it is open to others (as earlier versions made it). False when
// it cannot be made.
bool make_private_folder(const QString& folder);

// Closes the file to others where it is open to them.
void make_private_file(const QString& path);

} // namespace lumarek
