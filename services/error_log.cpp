/*
 * Appends timestamped records to one file that stays open; a failed open throws out of the
 * constructor, while append() swallows its exceptions so that logging cannot disturb its caller.
 */
#include "services/error_log.h"

#include <QDateTime>

#include <stdexcept>

namespace lumarek {

ErrorLog::ErrorLog(const QString& path) : file(path) {
    // Unbuffered: each record reaches the file in one write, at once.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throw std::runtime_error(file.errorString().toStdString());
}

void ErrorLog::append(const QString& message) noexcept {
    try {
        const std::lock_guard lock(mutex);
        QString record = QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss,zzz") +
                         QStringLiteral(" ERROR ") + message + u'\n';
#ifdef Q_OS_WIN
        // Reduces CR LF to LF first; otherwise a CR LF already in the message would become CR CR
        // LF in the next step.
        record.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        record.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
#endif
        file.write(record.toUtf8());
        file.flush();
    } catch (...) {
    }
}

} // namespace lumarek
