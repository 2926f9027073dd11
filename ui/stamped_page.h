#pragma once

#include "engine/settings_object.h"

#include <QImage>
#include <QString>

namespace lumarek {

// One page of a source file as the batch run stamps it, rendered at zoom 2: the page is
// copied into a new one-page document, stamped there with the run's own function and
// rendered; the source file is only read. Throws the engine's error when it cannot.
QImage stamped_page(const QString& path, const Settings& s, long long file_index, int page_index,
                    long long pages_before);

} // namespace lumarek
