#pragma once

#include <QString>

namespace lumarek {

// The status line while a run recognises text: "Texterkennung: Seite 12 von 80", and the
// time left once enough pages are done to tell it from the pace so far.
QString recognition_status(int done, int total, qint64 elapsed_ms);

} // namespace lumarek
