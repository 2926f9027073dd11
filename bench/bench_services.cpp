// Times what the error reporting costs its callers: cleaning a long error log for the
// manual report (on the GUI thread), and the return of report() while its sender
// threads fail against a closed port.

#include "services/api.h"
#include "services/error_reporter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace lumarek;

namespace {

// Records as the application writes them: a failed file with its trace.
QString sample_log(qsizetype bytes) {
    const QString record = QStringLiteral(
        "2026-01-05 10:11:12,345 ERROR PDF-Verarbeitung: /home/anna/Akten/2026/Klage "
        "Meier/Anlage 7.pdf: Datei ist beschädigt\nlumarek::PdfError: Datei ist beschädigt\n"
        "Aufrufe bis zur Meldung:\n  bei lumarek::Worker::number_files(QString const&) "
        "(lumarek)\n  bei lumarek::Worker::run() (lumarek)\n  bei ? (libQt6Core.so.6)\n\n");
    return record.repeated(std::max<qsizetype>(1, bytes / record.size()));
}

double milliseconds_to_clean(const QString& log) {
    QElapsedTimer timer;
    timer.start();
    const QString cleaned = ErrorReporter::_sanitize(log);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (cleaned.isEmpty())
        std::printf("(empty result)\n");
    return ms;
}

} // namespace

int main() {
    std::printf("Cleaning an error log (manual report, GUI thread):\n");
    for (const qsizetype megabytes : {1, 10, 50}) {
        const QString log = sample_log(megabytes * 1024 * 1024);
        std::printf("  %3lld MB: %8.1f ms\n", (long long)megabytes, milliseconds_to_clean(log));
    }

    QTemporaryDir dir;
    ErrorReporter reporter(dir.filePath("error.log"));
    redirect_api_base_url(QStringLiteral("https://127.0.0.1:9"));
    constexpr int reports = 500;
    std::vector<double> returns;
    for (int i = 0; i < reports; ++i) {
        QElapsedTimer timer;
        timer.start();
        reporter.report(QStringLiteral("PDF-Verarbeitung"),
                        QStringLiteral("/home/anna/Akte/a%1.pdf: kaputt").arg(i));
        returns.push_back(double(timer.nsecsElapsed()) / 1e3);
    }
    std::sort(returns.begin(), returns.end());
    std::printf("report() returns after (%d reports, each failing to send):\n", reports);
    std::printf("  median %.0f us, 99th percentile %.0f us, slowest %.0f us\n",
                returns[reports / 2], returns[reports * 99 / 100], returns.back());

    // Let the senders record their failures before the process ends.
    QFile log(reporter.log_path);
    for (int waited = 0; waited < 100; ++waited) {
        log.open(QIODevice::ReadOnly);
        const int records = int(log.readAll().count(" ERROR "));
        log.close();
        if (records >= 2 * reports)
            break;
        QThread::msleep(100);
    }
}
