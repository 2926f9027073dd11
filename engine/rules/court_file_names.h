#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace lumarek {

// The longest name, extension included, that the lawyers' mailbox accepts; the courts'
// own limit (90) is higher.
inline constexpr int mailbox_name_limit = 84;

// The copies' names for filing with the courts, in list order: the label's prefix and
// its number padded with zeros to the width of the largest, then the file's name, each
// reduced to letters (German umlauts and ß included), digits, "_" and "-", at most
// `mailbox_name_limit` characters with ".pdf", unique without regard to letter case.
QStringList court_file_names(const QString& prefix, const std::vector<long long>& numbers,
                             const QStringList& source_names);

// What the mailbox refuses about a name as it is, in German, for a hint; empty when the
// name is accepted.
QStringList refused_name_rules(const QString& name);

} // namespace lumarek
