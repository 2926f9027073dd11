#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace lumarek {

// The files among `names` in `folder` that cannot be opened as PDFs (damaged, protected
// by a password), each with the reason; files that open are left out. Opens each file
// once and closes it.
QHash<QString, QString> unopenable_pdfs(const QString& folder, const QStringList& names);

} // namespace lumarek
