#pragma once

#include <QHash>
#include <QString>

namespace lumarek {

// Reads the passwords of files that have one from `path`: one "name<TAB>password" a line,
// blank lines and lines beginning with "#" skipped. A password on the command line would
// be seen by every user of the machine; a file can be kept private. Returns an error text,
// empty on success; the text never holds a password.
QString read_password_file(const QString& path, QHash<QString, QString>& passwords);

// True when users other than the file's owner may read it.
bool readable_by_others(const QString& path);

} // namespace lumarek
