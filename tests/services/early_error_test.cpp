#include "services/api.h"
#include "services/error_reporter.h"
#include "tests/support/answering_prompts.h"
#include "tests/support/test_files.h"
#include "ui/window/exception_hook.h"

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

        QVERIFY(QString::fromUtf8(read_file(reporter.log_path))
                    .contains(" ERROR Unbehandelter Programmfehler: zu früh\n"
                              "std::runtime_error: zu früh\n"));
        QVERIFY(prompts.criticals.isEmpty());
    }
};

QTEST_GUILESS_MAIN(EarlyErrorTest)
#include "early_error_test.moc"
