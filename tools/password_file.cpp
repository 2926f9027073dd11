/*
 * Reads a tab-separated list of file names and passwords into a hash, and tells whether a file's
 * permissions let its group or other users read it.
 */
#include "tools/password_file.h"

#include <QFile>
#include <QFileDevice>

namespace lumarek {

QString read_password_file(const QString& path, QHash<QString, QString>& passwords) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Die Kennwortdatei „%1“ kann nicht gelesen werden.").arg(path);
    int number = 0;
    while (!file.atEnd()) {
        ++number;
        QString line = QString::fromUtf8(file.readLine());
        while (line.endsWith(u'\n') || line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype tab = line.indexOf(u'\t');
        // Catches both a line without a tab (-1) and one with an empty name (0). Entries read
        // before it stay in the hash.
        if (tab <= 0)
            return QStringLiteral("Kennwortdatei „%1“, Zeile %2: Erwartet wird "
                                  "„Dateiname<Tabulator>Kennwort“.")
                .arg(path)
                .arg(number);
        // Splits at the first tab, so further tabs and spaces belong to the password. A repeated
        // name keeps its last password.
        passwords.insert(line.left(tab), line.mid(tab + 1));
    }
    return {};
}

bool readable_by_others(const QString& path) {
    return QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

} // namespace lumarek
