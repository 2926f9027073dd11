/*
 * Picks names for the index and merged file that no copy already uses, and builds and recognises
 * the names that belong to single messages.
 */
#include "engine/rules/output_names.h"

#include <QRegularExpression>

namespace lumarek {

namespace {

bool taken(const QStringList& names, const QString& name) {
    return names.contains(name, Qt::CaseInsensitive);
}

QString free_name(const QStringList& copy_names, const QString& wanted) {
    if (!taken(copy_names, wanted))
        return wanted;
    const QString stem = wanted.chopped(4); // ".pdf"
    // Ends because the list is finite: with "Anlagenverzeichnis.pdf" and
    // "anlagenverzeichnis_1.pdf" both taken, n reaches 2.
    for (int n = 1;; ++n)
        if (const QString name = QStringLiteral("%1_%2.pdf").arg(stem).arg(n);
            !taken(copy_names, name))
            return name;
}

} // namespace

OutputNames output_names(const QStringList& copy_names) {
    return {free_name(copy_names, QString::fromUtf8(index_file_name)),
            free_name(copy_names, QString::fromUtf8(merged_file_name))};
}

QString message_folder_name(int message) {
    return QStringLiteral("Nachricht %1").arg(message);
}

bool is_message_folder_name(const QString& name) {
    // The number must start with 1 to 9, as message_folder_name writes it for messages counted
    // from 1; "Nachricht 02" does not match.
    static const QRegularExpression pattern(QStringLiteral("^Nachricht [1-9][0-9]*$"));
    return pattern.match(name).hasMatch();
}

QString message_merged_name(const QString& merged, int message) {
    return QStringLiteral("%1_Nachricht_%2.pdf").arg(merged.chopped(4)).arg(message);
}

} // namespace lumarek
