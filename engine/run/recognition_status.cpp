#include "engine/run/recognition_status.h"

namespace lumarek {

namespace {

// The first pages include loading the models: the pace shows after a few.
constexpr int pages_before_estimate = 2;

QString time_left(qint64 ms) {
    const qint64 seconds = (ms + 999) / 1000;
    if (seconds < 60)
        return QStringLiteral("noch etwa %1 s").arg(qMax<qint64>(seconds, 1));
    return QStringLiteral("noch etwa %1 min").arg((seconds + 59) / 60);
}

} // namespace

QString recognition_status(int done, int total, const QString& name, qint64 elapsed_ms) {
    QString text = QStringLiteral("Texterkennung: Seite %1 von %2").arg(done).arg(total);
    if (!name.isEmpty())
        text += QStringLiteral(" (%1)").arg(name);
    if (done >= pages_before_estimate && done < total)
        text += ", " + time_left(elapsed_ms * (total - done) / done);
    return text;
}

} // namespace lumarek
