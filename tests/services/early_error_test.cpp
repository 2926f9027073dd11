/*
 * Passes exceptions to the hook while no GUI application object exists, then reads the log file,
 * the prompts and the requests a local server received. The first test gives the hook a reporter
 * of its own. The second writes a settings file into a temporary folder, lets the start-up make
 * the reporter from it and checks whether the error is sent. The redirects therefore come before
 * the reporter is made.
 */
#include "config/constants.h"
#include "config/paths.h"
#include "services/api.h"
#include "services/error_reporter.h"
#include "services/transport.h"
#include "tests/services/stand_in_server.h"
#include "tests/support/answering_prompts.h"
#include "tests/support/test_files.h"
#include "ui/window/exception_hook.h"
#include "ui/window/start_up_reporter.h"

#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using namespace lumarek;
using namespace lumarek::testing;

// Without the GUI application object, as early in the start-up, the hook only logs.
class EarlyErrorTest : public QObject {
    Q_OBJECT

  private slots:
    void logged_without_a_box() {
        QTemporaryDir dir;
        ErrorReporter reporter(dir.filePath("error.log"));
        redirect_api_base_url("http://127.0.0.1:1"); // nothing to send
        AnsweringPrompts prompts;

        exception_hook(std::make_exception_ptr(std::runtime_error("zu früh")), &reporter);

        // The record goes on with a second line that names the exception's type, so a bare message
        // can still be traced to its kind.
        QVERIFY(QString::fromUtf8(read_file(reporter.log_path))
                    .contains(" ERROR Unbehandelter Programmfehler: zu früh\n"
                              "std::runtime_error: zu früh\n"));
        QVERIFY(prompts.criticals.isEmpty());
    }

    // The reporter the start-up makes holds "Fehlerberichte automatisch senden" as the
    // settings file says, also one that does not parse: off, an error at start-up is
    // logged and not sent.
    void start_up_error_sent_only_when_switched_on_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("sent");
        QTest::newRow("no settings file") << QByteArray() << true;
        QTest::newRow("switched off") << QByteArray(R"({"send_error_reports": false})") << false;
        // The text lacks a closing quote and brace, yet the switch in it must still count as off.
        QTest::newRow("damaged, switched off")
            << QByteArray("{\"prefix\": \"Anl, \"send_error_reports\" :false") << false;
        QTest::newRow("damaged, not switched off") << QByteArray("{\"prefix\": ") << true;
    }
    void start_up_error_sent_only_when_switched_on() {
        QFETCH(QByteArray, settings);
        QFETCH(bool, sent);
        StandInServer server;
        server.answer(report_path, 200, "{}");
        trust_only_certificates_in(server.certificate());
        redirect_api_base_url(server.base_url());
        QTemporaryDir dir;
        redirect_app_dir(dir.path());
        // Empty bytes stand for the row without a file, so nothing is written then.
        if (!settings.isEmpty())
            write_file(dir.filePath(SETTINGS), settings);
        AnsweringPrompts prompts;

        const auto reporter = start_up_reporter();
        QVERIFY(reporter);
        exception_hook(std::make_exception_ptr(std::runtime_error("beim Start")), reporter.get());

        QVERIFY(QString::fromUtf8(read_file(dir.filePath("error.log")))
                    .contains(" ERROR Unbehandelter Programmfehler: beim Start\n"));
        if (sent) {
            QTRY_COMPARE(server.requests().size(), 1);
            QCOMPARE(server.requests()[0].path, report_path);
        } else {
            // A send runs in the background, so the test waits before it concludes that none came.
            QTest::qWait(500);
            QCOMPARE(server.requests().size(), 0);
        }
        redirect_app_dir({});
        redirect_api_base_url({});
        trust_only_certificates_in({});
    }
};

QTEST_GUILESS_MAIN(EarlyErrorTest)
#include "early_error_test.moc"
