#include "ui/window/start_up_reporter.h"

#include "config/paths.h"
#include "config/report_switch.h"
#include "services/error_reporter.h"

#include <QDir>

#include <cstdio>
#include <exception>

namespace lumarek {

std::unique_ptr<ErrorReporter> start_up_reporter() {
    const QString log_path = QDir(app_dir()).filePath(QStringLiteral("error.log"));
    try {
        auto reporter = std::make_unique<ErrorReporter>(log_path);
        // With the switch off, not even an error at start-up or in the settings file is
        // sent.
        reporter->send_automatically(automatic_reports_stored());
        return reporter;
    } catch (const std::exception& error) {
        std::fprintf(stderr,
                     "%s kann nicht geöffnet werden (%s): Fehler werden nicht "
                     "protokolliert und nicht gemeldet.\n",
                     QDir::toNativeSeparators(log_path).toLocal8Bit().constData(), error.what());
        return nullptr;
    }
}

} // namespace lumarek
