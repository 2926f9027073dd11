#pragma once

#include <QFont>
#include <QString>

namespace lumarek {

// The application style sheet: one rule per line.
QString style_sheet();

// What the application style sheet leaves to the platform and gets wrong with its own
// colours: disabled and read-only controls, the menus' frame. Each top-level window sets
// it on itself, so the application style sheet stays as it is.
QString state_style_sheet();

// "Segoe UI" at 10 points; where it is missing, the toolkit's font matching substitutes.
QFont app_font();

} // namespace lumarek
