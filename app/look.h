#pragma once

#include <QFont>
#include <QString>

namespace lumarek {

// The application style sheet: one rule per line.
QString style_sheet();

// "Segoe UI" at 10 points; where it is missing, the toolkit's font matching substitutes.
QFont app_font();

} // namespace lumarek
