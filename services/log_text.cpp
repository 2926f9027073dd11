/*
 * Reads the log in one go; a missing file gives nothing, an empty one an empty text, and a failed
 * open or read throws.
 */
#include "services/log_text.h"

#include <QFile>

#include <stdexcept>

namespace lumarek {

std::optional<QString> read_log_text(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(file.errorString().toStdString());
    QString text = QString::fromUtf8(bytes);
    // CR LF goes first; otherwise each would end up as two line feeds.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace lumarek
