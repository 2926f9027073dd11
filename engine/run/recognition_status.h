#pragma once

#include <QString>

namespace lumarek {

// The progress line while a run recognises text, the same in the window and on the command
// line: "Texterkennung: Seite 12 von 80 (Band 1.pdf)", with the file of the page just read,
// and the time left once enough pages are done to tell it from the pace so far.
QString recognition_status(int done, int total, const QString& name, qint64 elapsed_ms);

// Whether the run still has pages to recognise after `done` of `total`: while it has,
// the recognition line is what the user waits for, not the files stamped meanwhile.
inline bool recognition_going(int done, int total) {
    return done < total;
}

} // namespace lumarek
