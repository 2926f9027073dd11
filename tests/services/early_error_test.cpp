#include "services/api.h"
#include "services/error_reporter.h"
#include "tests/support/test_files.h"
#include "ui/exception_hook.h"
#include "ui/user_prompts.h"

#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using namespace lumarek;
using namespace lumarek::testing;

namespace {

class CountingPrompts : public UserPrompts {
  public:
    void critical(QWidget*, const QString&, const QString&) override { ++boxes; }
    int boxes = 0;
};

} // namespace

// Without the GUI application object, as early in the start-up, the hook only logs.
class EarlyErrorTest : public QObject {
    Q_OBJECT

  private slots:
    void logged_without_a_box() {
        QTemporaryDir dir;
        ErrorReporter reporter(dir.filePath("error.log"));
        REPORTER = &reporter;
        redirect_api_base_url("http://127.0.0.1:1"); // nothing to send
        CountingPrompts prompts;
        set_prompts(&prompts);

        exception_hook(std::make_exception_ptr(std::runtime_error("zu früh")));

        set_prompts(nullptr);
        REPORTER = nullptr;
        QVERIFY(QString::fromUtf8(read_file(reporter.log_path))
                    .contains(" ERROR Unbehandelter Programmfehler: zu früh\n"
                              "std::runtime_error: zu früh\n"));
        QCOMPARE(prompts.boxes, 0);
    }
};

QTEST_GUILESS_MAIN(EarlyErrorTest)
#include "early_error_test.moc"
