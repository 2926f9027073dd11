/*
 * Drives the main window's update check, error reports and cache clearing against a local HTTPS
 * server, then compares status text, prompts, log and received requests. One server serves the
 * whole run, while init() gives each test a new folder, reporter and prompt recorder. The server's
 * request list therefore grows from test to test, and tests that count requests compare with a
 * number taken beforehand. Work in the background reaches the window through the event loop, which
 * QTRY_COMPARE keeps running until the expected value appears or its time is up.
 */
#include "config/constants.h"
#include "config/paths.h"
#include "config/settings_file.h"
#include "config/unhandled_error.h"
#include "services/api.h"
#include "services/error_reporter.h"
#include "services/transport.h"
#include "tests/services/stand_in_server.h"
#include "tests/support/answering_prompts.h"
#include "tests/support/build_version.h"
#include "tests/support/gui_test_main.h"
#include "tests/support/test_files.h"
#include "tests/support/window_lookup.h"
#include "ui/dialogs/error_report_dialog.h"
#include "ui/window/exception_hook.h"
#include "ui/window/main_window.h"
#include "ui/window/start_up_reporter.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace lumarek;
using namespace lumarek::testing;
using nlohmann::ordered_json;

namespace {

// Runs `answer` on the error report dialog once it has opened.
void when_dialog_opens(std::function<void(ErrorReportDialog*)> answer) {
    // Must be called before the step that opens the dialog. That step blocks in the dialog's own
    // event loop, where this timer fires and `answer` can close it; set up afterwards, it would
    // come too late.
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<ErrorReportDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            qFatal("the error report dialog did not open");
        answer(dialog);
    });
}

// Searches the menus of the menu bar one level deep and takes the first entry whose text matches
// exactly, including the ellipsis character. Each entry of the bar must have a menu.
void trigger(Main& w, const QString& text) {
    for (QAction* menu : w.menuBar()->actions())
        for (QAction* action : menu->menu()->actions())
            if (action->text() == text)
                return action->trigger();
    qFatal("no menu entry %s", qPrintable(text));
}

// The parser throws on malformed JSON, so a damaged request body cannot pass as an empty object.
ordered_json json_of(const QByteArray& bytes) {
    return ordered_json::parse(bytes.toStdString());
}

} // namespace

class VendorActionsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<StandInServer> server;
    // The reporter's log lies in this folder, so each test starts without the log lines of the one
    // before.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ErrorReporter> reporter;
    std::unique_ptr<AnsweringPrompts> answers;

    QString log_text() const { return QString::fromUtf8(read_file(reporter->log_path)); }
    QLabel* status(Main& w) const { return child<QLabel>(w, "muted"); }
    // Counts since the server started, not since the test began. A test takes the number first and
    // expects, for example, `reports + 1` after one more report.
    int requests_to(const char* path) const {
        int count = 0;
        for (const ReceivedRequest& request : server->requests())
            count += request.path == path;
        return count;
    }

  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void menu_starts_the_update_check();
    void no_update_available();
    void failed_update_check_is_reported();
    void unreachable_server_is_told_in_german();
    void second_check_while_one_runs_does_nothing();
    void manual_report_without_reporter();
    void manual_report_of_a_missing_or_empty_log();
    void manual_report_of_an_unreadable_log();
    void manual_report_sent();
    void manual_report_cancelled();
    void manual_report_failed();
    void second_manual_report_while_one_is_sent();
    void closing_while_a_check_and_a_report_run();
    void error_thrown_from_a_slot();
    void damaged_settings_keep_reports_off();
    void clear_cache_from_the_menu();
};

// The server comes first because its certificate file and port exist only once it is constructed.
// Both redirections hold for all tests until cleanupTestCase() takes them back.
void VendorActionsTest::initTestCase() {
    server = std::make_unique<StandInServer>();
    trust_only_certificates_in(server->certificate());
    redirect_api_base_url(server->base_url());
}

void VendorActionsTest::init() {
    dir = std::make_unique<QTemporaryDir>();
    redirect_app_dir(dir->path());
    reporter = std::make_unique<ErrorReporter>(dir->filePath("error.log"));
    set_unhandled_error_handler(exception_hook_for(reporter.get()));
    answers = std::make_unique<AnsweringPrompts>();
    // Answers outlive a test: without this, the 502 from manual_report_failed() or a one-second
    // delay would carry over to the next. The update answer is not reset, so each test that needs
    // a certain one sets it.
    server->answer(report_path, 200, "{}");
}

// The handler was built from the raw reporter pointer, so it is removed before the reporter is
// destroyed.
void VendorActionsTest::cleanup() {
    answers.reset();
    set_unhandled_error_handler({});
    reporter.reset();
    redirect_app_dir({});
}

void VendorActionsTest::cleanupTestCase() {
    trust_only_certificates_in({});
    redirect_api_base_url({});
}

void VendorActionsTest::menu_starts_the_update_check() {
    // The spaces around the URL and the capital A's are deliberate: the opened URL is expected
    // trimmed and the checksum in lower case, 64 times "a".
    server->answer(update_path, 200,
                   R"({"latest_version": "1.2", "download_url": " HTTPS://example.invalid/dl ",
                       "sha256": ")" +
                       QByteArray(64, 'A') + R"(", "message": "Neue Vorlagen."})");
    Main w(reporter.get());
    // Set before the check, because the question is answered as soon as it appears and the
    // download page opens only on yes.
    answers->yes = true;
    trigger(w, "Nach Updates suchen…");
    // Read before the event loop runs again, so the result cannot have replaced this text yet.
    QCOMPARE(status(w)->text(), "Suche nach Updates…");
    QTRY_COMPARE(status(w)->text(), "Update-Prüfung abgeschlossen.");
    QCOMPARE(answers->questions,
             QStringList{"Lumarek|Version 1.2 ist verfügbar.\n\nInstalliert: " + build_version() +
                         "\n\nNeue Vorlagen.\n\nSHA-256: " + QString(64, u'a') +
                         "\n\nDownload-Seite öffnen?"});
    QCOMPARE(answers->opened, QList<QUrl>{QUrl("HTTPS://example.invalid/dl")});
}

void VendorActionsTest::no_update_available() {
    // 1.0.0 counts as no newer than the running build. The exact comparison below also shows that
    // the server's message is left out when there is no update.
    server->answer(update_path, 200, R"({"latest_version": "1.0.0", "message": "Hallo"})");
    Main w(reporter.get());
    w.check_update();
    QTRY_COMPARE(status(w)->text(), "Update-Prüfung abgeschlossen.");
    QCOMPARE(
        answers->informations,
        QStringList{"Lumarek|Du verwendest bereits die aktuelle Version " + build_version() + "."});
    QVERIFY(answers->questions.isEmpty());
}

void VendorActionsTest::failed_update_check_is_reported() {
    server->answer(update_path, 500, "{}");
    // Taken before the check, since earlier tests may have sent reports to the same server.
    const int reports = requests_to(report_path);
    Main w(reporter.get());
    w.check_update();
    QTRY_COMPARE(status(w)->text(), "Update-Prüfung fehlgeschlagen.");
    QCOMPARE(answers->warnings, QStringList{"Lumarek|Updates konnten nicht geprüft werden.\n\n"
                                            "Server antwortete mit HTTP 500."});
    QVERIFY2(log_text().endsWith(" ERROR Update-Prüfung: Server antwortete mit HTTP 500.\n\n"),
             qPrintable(log_text()));
    // The report travels separately from the status text, so its arrival needs a wait of its own.
    // Only after that is the last request certain to be the report and not the update check.
    QTRY_COMPARE(requests_to(report_path), reports + 1);
    const ordered_json sent = json_of(server->requests().last().body);
    QCOMPARE(sent["context"], "Update-Prüfung");
    QCOMPARE(sent["details"], "");
}

void VendorActionsTest::unreachable_server_is_told_in_german() {
    // Lives until the end of the test, so the port stays reserved and the connection is refused
    // instead of reaching some other program.
    const ClosedPort closed;
    redirect_api_base_url(QStringLiteral("https://127.0.0.1:%1").arg(closed.port()));
    Main w(reporter.get());
    w.check_update();
    QTRY_COMPARE(status(w)->text(), "Update-Prüfung fehlgeschlagen.");
    // The redirection outlives the test and init() does not renew it, so later tests depend on
    // this line.
    redirect_api_base_url(server->base_url());
    // Only the beginning is compared, as the rest of the warning is not part of what this test
    // fixes.
    QCOMPARE(answers->warnings.size(), 1);
    QVERIFY2(answers->warnings[0].startsWith("Lumarek|Updates konnten nicht geprüft werden.\n\n"
                                             "Es besteht keine Verbindung zum Server. Bitte "),
             qPrintable(answers->warnings[0]));
    // The log keeps the client's own words for the vendor's support.
    QVERIFY2(
        log_text().contains(" ERROR Update-Prüfung: Es besteht keine Verbindung zum Server.") &&
            log_text().contains("(Failed to connect to 127.0.0.1 port"),
        qPrintable(log_text()));
}

void VendorActionsTest::second_check_while_one_runs_does_nothing() {
    // The one-second delay keeps the first check running when the second call comes. Offering the
    // build's own version leads to exactly one information prompt, so a second check would show
    // both in the request count and in the prompts.
    server->answer(update_path, 200, R"({"latest_version": ")" + build_version().toUtf8() + "\"}",
                   1);
    const int checks = requests_to(update_path);
    Main w(reporter.get());
    w.check_update();
    w.check_update();
    QTRY_COMPARE(status(w)->text(), "Update-Prüfung abgeschlossen.");
    QCOMPARE(requests_to(update_path), checks + 1);
    QCOMPARE(answers->informations.size(), 1);
}

void VendorActionsTest::manual_report_without_reporter() {
    // Built without a reporter, the window must warn at once. No dialog answer is prepared,
    // because no dialog may open.
    Main w;
    w.send_error_report();
    QCOMPARE(answers->warnings,
             QStringList{"Lumarek|Der Fehlerberichtsdienst ist nicht verfügbar."});
}

void VendorActionsTest::manual_report_of_a_missing_or_empty_log() {
    // Three states follow one another: a new log, one holding only white space, and none at all.
    // The first two count as empty; the missing file has its own message. None of them opens the
    // dialog or changes the status text.
    Main w(reporter.get());
    w.send_error_report(); // just created, nothing recorded yet
    write_file(reporter->log_path, " \r\n\t\n");
    w.send_error_report();
    QVERIFY(QFile::remove(reporter->log_path));
    w.send_error_report();
    QCOMPARE(answers->informations,
             (QStringList{"Lumarek|Das Fehlerprotokoll ist leer.",
                          "Lumarek|Das Fehlerprotokoll ist leer.",
                          "Lumarek|Es ist noch kein Fehlerprotokoll vorhanden."}));
    QCOMPARE(status(w)->text(), "Bereit.");
}

void VendorActionsTest::manual_report_of_an_unreadable_log() {
    QVERIFY(QFile::remove(reporter->log_path));
    // A folder in the log's place exists but cannot be read as a file, which sets this case apart
    // from a missing log. It works whatever the user's permissions, while a file with its read
    // permission removed would still open for root.
    QVERIFY(QDir().mkdir(reporter->log_path));
    Main w(reporter.get());
    w.send_error_report();
    // The fixed beginning is 58 characters long, so a size above 60 requires a reason to follow
    // it. The reason's wording is left open.
    QCOMPARE(answers->warnings.size(), 1);
    QVERIFY2(answers->warnings[0].startsWith(
                 "Lumarek|Das Fehlerprotokoll konnte nicht gelesen werden.\n\n") &&
                 answers->warnings[0].size() > 60,
             qPrintable(answers->warnings[0]));
}

void VendorActionsTest::manual_report_sent() {
    // One input covers several cleaning rules: a full path becomes [PFAD], a bare PDF name becomes
    // [PDF-DATEI], the invalid byte 0xff becomes U+FFFD, and both "\r\n" and a lone "\r" become
    // "\n".
    write_file(reporter->log_path, "Zeile 1 /home/u/Akte/a.pdf: kaputt\r\nb.pdf: \xff weg\rEnde\n");
    const int reports = requests_to(report_path);
    Main w(reporter.get());
    QString shown, title;
    QSize size;
    bool read_only = false;
    // Capturing locals by reference works because trigger() returns only after the dialog has
    // closed. The values are copied out here and compared later, when the dialog is no longer
    // needed.
    when_dialog_opens([&](ErrorReportDialog* dialog) {
        title = dialog->windowTitle();
        size = dialog->size();
        auto* text = dialog->findChild<QPlainTextEdit*>();
        shown = text->toPlainText();
        read_only = text->isReadOnly();
        auto* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QCOMPARE(ok->text(), "Senden");
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    trigger(w, "Fehlerbericht senden…");
    const QString cleaned =
        QStringLiteral(u"Zeile 1 [PFAD]: kaputt\n[PDF-DATEI]: \ufffd weg\nEnde\n");
    QCOMPARE(title, "Fehlerbericht senden");
    QCOMPARE(size, QSize(760, 520));
    QVERIFY(read_only);
    QCOMPARE(shown, cleaned);
    // Checked without a wait, to catch the state between pressing the button and the server's
    // answer.
    QCOMPARE(status(w)->text(), "Fehlerbericht wird gesendet…");
    QTRY_COMPARE(status(w)->text(), "Fehlerbericht wurde gesendet.");
    QCOMPARE(answers->informations,
             QStringList{"Lumarek|Der Fehlerbericht wurde erfolgreich gesendet. Vielen Dank."});
    QCOMPARE(requests_to(report_path), reports + 1);
    // The details must equal the text the dialog showed, so the user has seen exactly what is
    // sent.
    const ordered_json sent = json_of(server->requests().last().body);
    QCOMPARE(sent["context"], "Manueller Fehlerbericht");
    QCOMPARE(QString::fromStdString(sent["details"].get<std::string>()), cleaned);
}

void VendorActionsTest::manual_report_cancelled() {
    write_file(reporter->log_path, "Fehler\n");
    const int reports = requests_to(report_path);
    Main w(reporter.get());
    when_dialog_opens([](ErrorReportDialog* dialog) { dialog->reject(); });
    w.send_error_report();
    // That nothing is sent cannot be waited for as a condition, so a report sent by mistake gets
    // 200 ms to arrive before the count is compared.
    QTest::qWait(200);
    QCOMPARE(status(w)->text(), "Bereit.");
    QCOMPARE(requests_to(report_path), reports);
}

void VendorActionsTest::manual_report_failed() {
    write_file(reporter->log_path, "Fehler\n");
    server->answer(report_path, 502, "{}");
    Main w(reporter.get());
    // Accepting the dialog directly stands for pressing the send button, which
    // manual_report_sent() clicks for real.
    when_dialog_opens([](ErrorReportDialog* dialog) { dialog->accept(); });
    w.send_error_report();
    QTRY_COMPARE(status(w)->text(), "Fehlerbericht konnte nicht gesendet werden.");
    QCOMPARE(answers->warnings,
             QStringList{"Lumarek|Der Fehlerbericht konnte nicht gesendet werden.\n\n"
                         "Server antwortete mit HTTP 502."});
    QCOMPARE(log_text(), "Fehler\n"); // a manual send logs nothing
}

void VendorActionsTest::second_manual_report_while_one_is_sent() {
    write_file(reporter->log_path, "Fehler\n");
    // Holds the first report open for a second, so the next call finds it unfinished. The dialog
    // answer is prepared only once: the second call must show its information prompt without
    // opening a dialog.
    server->answer(report_path, 200, "{}", 1);
    Main w(reporter.get());
    when_dialog_opens([](ErrorReportDialog* dialog) { dialog->accept(); });
    w.send_error_report();
    w.send_error_report();
    QCOMPARE(
        answers->informations,
        QStringList{
            "Lumarek|Der vorige Fehlerbericht wird noch gesendet. Bitte danach erneut versuchen."});
    QTRY_COMPARE(status(w)->text(), "Fehlerbericht wurde gesendet.");
}

void VendorActionsTest::closing_while_a_check_and_a_report_run() {
    write_file(reporter->log_path, "Fehler\n");
    server->answer(update_path, 200, R"({"latest_version": ")" + build_version().toUtf8() + "\"}",
                   1);
    server->answer(report_path, 200, "{}", 1);
    // Counts requests to both endpoints, because the check and the report may arrive in either
    // order.
    const int before = int(server->requests().size());
    auto w = std::make_unique<Main>(reporter.get());
    w->check_update();
    when_dialog_opens([](ErrorReportDialog* dialog) { dialog->accept(); });
    w->send_error_report();
    // Both requests must have reached the server before the window goes. Otherwise the test could
    // close it before a thread had sent anything and miss the case it is about.
    QTRY_COMPARE(server->requests().size(), before + 2);
    w.reset(); // both threads still wait for their answers
    // Longer than the one-second delay, so both answers come due while the event loop runs. A
    // result still delivered to the destroyed window would show up as a prompt or a crash.
    QTest::qWait(1500);
    QVERIFY(answers->informations.isEmpty());
    QVERIFY(answers->warnings.isEmpty());
}

void VendorActionsTest::error_thrown_from_a_slot() {
    // Queued, the slot runs from the event loop, where the window's handlers run. (A
    // direct call from QTest's click would throw through the test library's own frames.)
    QPushButton button("Fehler");
    // Makes only the first click throw, so the second can show that the application still works.
    int clicks = 0;
    connect(
        &button, &QPushButton::clicked, &button,
        [&] {
            if (++clicks == 1)
                throw std::runtime_error("Absichtlich in /home/u/x/y");
        },
        Qt::QueuedConnection);
    const int reports = requests_to(report_path);
    // The click merely queues the slot. It runs, and throws, inside the event loop that the next
    // line keeps going.
    QTest::mouseClick(&button, Qt::LeftButton);
    QTRY_COMPARE(clicks, 1);
    QCOMPARE(answers->criticals,
             QStringList{"Lumarek|Ein unerwarteter Fehler ist aufgetreten. Details stehen in "
                         "error.log."});
    // No main window exists in this test, so the message box has no parent.
    QCOMPARE(answers->critical_parents, QList<QWidget*>{nullptr});
    // The log names the error twice, once under its context and once with its C++ type, and the
    // path is masked in both places.
    QVERIFY2(log_text().contains(" ERROR Unbehandelter Programmfehler: Absichtlich in [PFAD]\n"
                                 "std::runtime_error: Absichtlich in [PFAD]\n"),
             qPrintable(log_text()));
    // The application goes on: the next click is handled as usual.
    QTest::mouseClick(&button, Qt::LeftButton);
    // The list of criticals still holds one entry afterwards, so the second click raised no new
    // error.
    QTRY_COMPARE(clicks, 2);
    QCOMPARE(answers->criticals.size(), 1);
    QTRY_COMPARE(requests_to(report_path), reports + 1);
    QCOMPARE(json_of(server->requests().last().body)["context"], "Unbehandelter Programmfehler");
}

// A settings file that does not parse still holds the switch off where it says so: the
// reporter the start-up makes and the window keep it off, and an error is logged only.
void VendorActionsTest::damaged_settings_keep_reports_off() {
    // The text breaks off after "prefix":, so it is not valid JSON, yet the switch before the
    // break can still be read.
    write_file(dir->filePath(SETTINGS), R"({"send_error_reports": false, "prefix": )");
    const auto started = start_up_reporter();
    QVERIFY(started);
    server->answer(update_path, 500, "{}");
    const int reports = requests_to(report_path);
    {
        // The inner block destroys the window before `started`, whose raw pointer it was given.
        Main w(started.get());
        QAction* automatic = nullptr;
        for (QAction* action : w.findChildren<QAction*>())
            if (action->text() == "Fehlerberichte automatisch senden")
                automatic = action;
        QVERIFY(automatic && !automatic->isChecked());
        w.check_update();
        QTRY_COMPARE(status(w)->text(), "Update-Prüfung fehlgeschlagen.");
    }
    // Read through the started reporter's own path, since log_text() asks the one made in init().
    QVERIFY(QString::fromUtf8(read_file(started->log_path))
                .contains(" ERROR Update-Prüfung: Server antwortete mit HTTP 500.\n"));
    // Gives an unwanted report half a second to arrive before the count is compared with the
    // earlier one.
    QTest::qWait(500);
    QCOMPARE(requests_to(report_path), reports);
}

// The menu names what the cache takes, asks, empties it off the window's thread and says
// so, as lumarek-batch --clear-cache does.
void VendorActionsTest::clear_cache_from_the_menu() {
    const QByteArray cache_home = qgetenv("XDG_CACHE_HOME");
    // Set before the window is built, so that the size it shows comes from the test's folder and
    // not from the user's real cache. The old value is put back at the end because the environment
    // belongs to the whole process.
    qputenv("XDG_CACHE_HOME", dir->filePath("cache").toUtf8());
    const QString cache = dir->filePath("cache/lumarek/Texterkennung");
    QVERIFY(QDir().mkpath(cache));
    // These 1500 bytes appear as 2 KB, both in the menu entry and in the final status text.
    write_file(cache + "/deu-1-abc.json", QByteArray(1500, 'x'));
    {
        Main w(reporter.get());
        auto* action = w.findChild<QAction*>("clear_cache");
        QVERIFY(action);
        // The size is not expected at once after construction, hence the wait. Only then is the
        // entry enabled, and triggering a disabled action would do nothing.
        QTRY_COMPARE(action->text(), "Zwischenspeicher leeren (2 KB)");
        QVERIFY(action->isEnabled());

        action->trigger();
        QCOMPARE(answers->questions.size(), 1);
        QVERIFY(answers->questions[0].startsWith("Lumarek|Den Zwischenspeicher leeren?"));
        QVERIFY(QFileInfo::exists(cache)); // the answer was no

        answers->yes = true;
        action->trigger();
        QTRY_COMPARE(status(w)->text(), "Zwischenspeicher geleert (2 KB).");
        // The lumarek folder itself must be gone, not just the Texterkennung folder inside it. The
        // entry then reads "leer" and is disabled.
        QVERIFY(!QFileInfo::exists(dir->filePath("cache/lumarek")));
        QCOMPARE(action->text(), "Zwischenspeicher leeren (leer)");
        QVERIFY(!action->isEnabled());
    }
    qputenv("XDG_CACHE_HOME", cache_home);
}

// The class with Q_OBJECT is defined in this source file, so the moc file has to be included here
// as well; without it the program would not link.
LUMAREK_GUI_TEST_MAIN(VendorActionsTest)
#include "vendor_actions_test.moc"
