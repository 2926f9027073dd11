/*
 * Reads the switch for automatic error reports, with on as the answer unless a false is found. It
 * parses the bytes itself because parse_settings would turn a damaged file into an empty object
 * and lose a false written in it.
 */
#include "config/report_switch.h"

#include "config/constants.h"
#include "config/paths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace lumarek {

bool automatic_reports(const Settings& settings) {
    const auto stored = settings.find(automatic_reports_key);
    // A value of another type, such as "false" as text or 0, leaves the switch on.
    return stored == settings.end() || !stored->is_boolean() || stored->get<bool>();
}

bool automatic_reports_in(const QByteArray& bytes) {
    // With exceptions turned off, bad JSON gives a discarded value, which is no object and so
    // falls through to the text search.
    const Settings parsed = Settings::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (parsed.is_object())
        return automatic_reports(parsed);
    static const QRegularExpression switched_off(
        QStringLiteral(R"("%1"\s*:\s*false)").arg(QString::fromLatin1(automatic_reports_key)));
    return !QString::fromUtf8(bytes).contains(switched_off);
}

bool automatic_reports_stored() {
    QFile file(QDir(app_dir()).filePath(SETTINGS));
    if (!file.open(QIODevice::ReadOnly))
        return automatic_reports(Settings::object());
    return automatic_reports_in(file.readAll());
}

} // namespace lumarek
