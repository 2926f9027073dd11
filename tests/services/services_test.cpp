/*
 * Checks the error reporter with its log, the HTTPS transport and the update client, with a local
 * server in place of the real one. Tests of pure functions compare table rows. Network tests set
 * the server's next answer, note how many requests it already holds, run the code and read the
 * request at that index. One server and one temporary folder serve the whole run, so tests that
 * read a log give it a file name of its own, and the address and trusted certificate are set again
 * before each test.
 */
#include "config/constants.h"
#include "services/api.h"
#include "services/error_log.h"
#include "services/error_reporter.h"
#include "services/known_names.h"
#include "services/report_time.h"
#include "services/request_body.h"
#include "services/transport.h"
#include "services/update_client.h"
#include "services/version_key.h"
#include "tests/services/stand_in_server.h"
#include "tests/support/build_version.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace lumarek;
using namespace lumarek::testing;
using nlohmann::ordered_json;

namespace {

// Answers and requests name the version this build declares where they write VERSION.
QByteArray with_version(QByteArray text) {
    // The search is case-sensitive, so the member name "latest_version" stays untouched while
    // VERSION.1 becomes the build's version with .1 after it. The argument is a copy, so the row's
    // own data is not changed.
    return text.replace("VERSION", build_version().toUtf8());
}

// The message of what the call throws, or "<no error>".
template <typename Call> QString error_of(Call call) {
    // Only exceptions derived from std::exception are turned into text; another type would leave
    // this helper and fail the test. The bytes of what() are read as UTF-8, which the German
    // messages need for their umlauts.
    try {
        call();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return QStringLiteral("<no error>");
}

// Gives the value of the first header of that name. HTTP header names ignore letter case, so the
// comparison does too. The fixed text for an absent header lets a test demand that a header was
// not sent.
QString header(const ReceivedRequest& request, const QString& name) {
    for (const auto& [key, value] : request.headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return QStringLiteral("<missing>");
}

// The ordered type keeps the members in the sequence in which they were sent, so tests can check
// that sequence as well. Text that is not JSON throws here.
ordered_json json_of(const QByteArray& bytes) {
    return ordered_json::parse(bytes.toStdString());
}

} // namespace

class ServicesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<StandInServer> server;
    // Removed with its contents when the test object ends. The files in it outlive the single
    // test, so a test that counts records or expects an empty log needs a file name no other test
    // writes to.
    QTemporaryDir dir;

  private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void request_body_data();
    void request_body();
    void sanitize_data();
    void sanitize();
    void known_names_are_replaced_data();
    void known_names_are_replaced();
    void sanitize_keeps_12000_code_points();
    void sanitize_long_log_like_a_short_one();
    void version_keys_data();
    void version_keys();
    void version_comparison_data();
    void version_comparison();
    void equal_versions();
    void timestamp();
    void update_platforms();
    void log_records_stay_whole_across_threads();
    void error_log_cannot_be_opened();
    void transport_sends_headers_and_body();
    void transport_failures_data();
    void transport_failures();
    void transport_network_failures();
    void report_logs_and_sends_cleaned_twice();
    void report_exception_carries_a_trace();
    void failed_send_leaves_one_record();
    void ending_the_reporter_gives_up_its_sends();
    void report_without_https_is_only_logged();
    void report_switched_off_is_only_logged();
    void manual_log();
    void update_request();
    void update_answers_data();
    void update_answers();
    void update_failures_data();
    void update_failures();
};

// The server comes first because its address and its certificate exist only once it is running. It
// listens until the test object is destroyed, so requests of earlier tests stay in its list.
void ServicesTest::initTestCase() {
    publish_build_version();
    server = std::make_unique<StandInServer>();
    trust_only_certificates_in(server->certificate());
    redirect_api_base_url(server->base_url());
}

// Runs before each test function and each data row. Some tests point the address at plain HTTP or
// change the trusted certificates, and a failed check returns from the test at once, before any
// line that would set them back. Doing it here keeps one failure from spreading to the tests that
// follow.
void ServicesTest::init() {
    redirect_api_base_url(server->base_url());
    trust_only_certificates_in(server->certificate());
}

void ServicesTest::cleanupTestCase() {
    trust_only_certificates_in({});
    redirect_api_base_url({});
}

// The rows fix the body byte for byte: members in their given order, a blank after each comma and
// colon, and ASCII only. Rows whose value equals the body show that parsing and writing again
// changes nothing.
void ServicesTest::request_body_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("order and separators")
        << R"({"z": 1, "a": [true, null, 2.5], "m": {}})"
        << QByteArray(R"({"z": 1, "a": [true, null, 2.5], "m": {}})");
    QTest::newRow("non-ASCII escaped")
        << QStringLiteral(R"({"Schlüssel": "Größe €"})")
        << QByteArray(R"({"Schl\u00fcssel": "Gr\u00f6\u00dfe \u20ac"})");
    // U+1F600 lies above U+FFFF and needs two escapes: less 0x10000 it is 0xF600, whose upper ten
    // bits give d83d and whose lower ten give de00.
    QTest::newRow("beyond the basic plane as a surrogate pair")
        << QStringLiteral(u"{\"e\": \"\U0001F600\"}") << QByteArray(R"({"e": "\ud83d\ude00"})");
    // The raw string passes the escapes to the JSON parser, which turns them into real characters.
    // Writing must escape them again, including U+007F, which is ASCII but a control character.
    QTest::newRow("control characters, quote, backslash")
        << QStringLiteral(R"({"t": "a\tb\n\"c\\ \u001f \u007f"})")
        << QByteArray(R"({"t": "a\tb\n\"c\\ \u001f \u007f"})");
    QTest::newRow("nested") << R"({"a": {"b": [{"c": "d"}, []]}})"
                            << QByteArray(R"({"a": {"b": [{"c": "d"}, []]}})");
}

void ServicesTest::request_body() {
    QFETCH(QString, value);
    QFETCH(QByteArray, body);
    // The namespace is needed: inside this class the plain name finds the test function of the
    // same name, which hides the free function.
    QCOMPARE(
        QByteArray::fromStdString(lumarek::request_body(ordered_json::parse(value.toStdString()))),
        body);
}

// A row gives the text, the result of one cleaning and the result of a second. The second may be
// left out when it equals the first, as it does for the rows here: the placeholders must not
// themselves look like something to replace.
void ServicesTest::sanitize_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("once");
    QTest::addColumn<QString>("twice");
    const auto row = [](const char* name, const QString& text, const QString& once,
                        const QString& twice = {}) {
        QTest::newRow(name) << text << once << (twice.isNull() ? once : twice);
    };
    row("unix path", "/home/user/a.pdf: kaputt", "[PFAD]: kaputt");
    row("windows path", R"(C:\Users\user\Docs\a.pdf)", "[PFAD]");
    // A path needs two levels to be replaced. "/tmp" has one, and the slash at the end of "/tmp/"
    // opens no second.
    row("one level stays", "/tmp", "/tmp");
    row("trailing slash stays", "/tmp/", "/tmp/");
    row("drive root file stays", R"(C:\x)", R"(C:\x)");
    // Only the part from the first slash counts as the path, so the drive letter and its colon
    // stay. In the same way "abc" stays in the next row, as a path may begin in the middle of a
    // word.
    row("forward slashes after a drive", "D:/a/b", "D:[PFAD]");
    row("relative path", "abc/def/ghi", "abc[PFAD]");
    // An unquoted path runs up to the next whitespace, so the closing quote and the comma right
    // behind "x.py" vanish with it.
    row("trace line takes quote and comma", R"(  File "/opt/app/x.py", line 3)",
        "  File \"[PFAD] line 3");
    row("path stops at unicode whitespace", QStringLiteral(u"/a/b\u00a0c/d"),
        QStringLiteral(u"[PFAD]\u00a0c/d"));
    row("pdf name, any case, blank before colon", "Bericht.PDF : x", "[PDF-DATEI] : x");
    // File names may hold blanks, so before a colon the whole start of the line is taken as the
    // name. That removes "a.pdf " here and "Fehler in " in a row below: losing harmless words is
    // accepted so that no part of a name is left.
    row("up to the first pdf before a colon", "a.pdf b.pdf: x", "[PDF-DATEI]: x");
    row("file in a drive root is no path", R"(C:\a.pdf: boom)", "[PDF-DATEI]: boom");
    row("from the line's start", "Fehler in a.pdf: kaputt", "[PDF-DATEI]: kaputt");
    row("a second name on the line goes too", "a.pdf: b.pdf: c", "[PDF-DATEI]: [PDF-DATEI]: c");
    row("every line", "x.pdf: 1\ny.pdf: 2", "[PDF-DATEI]: 1\n[PDF-DATEI]: 2");
    row("the blank before the colon may cross a line end", "a.pdf\n: x", "[PDF-DATEI]\n: x");
    // Only a line feed starts a new line. The "x" before the carriage return therefore belongs to
    // the same line and is removed together with the name.
    row("a carriage return starts no line", "x\ry.pdf: z", "[PDF-DATEI]: z");
    // With no colon to mark where the name ends, the words after it are kept.
    row("a name without a colon", "a.pdf ist kaputt", "[PDF-DATEI] ist kaputt");
    row("names of other files", "notiz.TXT, daten.json; x.log.", "[DATEI], [DATEI]; [DATEI].");
    row("the program's own files keep their names", "settings.json und error.log",
        "settings.json und error.log");
    row("a word that only starts like a file", "x.pdfa y.jsonl", "x.pdfa y.jsonl");
    // The quotation marks show where the path ends, so the blanks in the folder's name do not cut
    // it short. Without them the replacement would stop after "Akte" and leave the client's name
    // in the text.
    row("a quoted path cut at a blank",
        "Der Ausgabeordner „/srv/akten/Akte Müller gegen "
        "Schmidt/PDF_Ausgabe“ kann nicht angelegt werden.",
        "Der Ausgabeordner „[PFAD]“ kann nicht angelegt werden.");
    row("a quoted name with blanks", R"(Datei "Mandantin Erika Mustermann.pdf" fehlt)",
        R"(Datei "[PDF-DATEI]" fehlt)");
    row("a quoted text without a name stays", "„Anhang 1“ und „PDF-Verarbeitung“",
        "„Anhang 1“ und „PDF-Verarbeitung“");
}

void ServicesTest::sanitize() {
    QFETCH(QString, text);
    QFETCH(QString, once);
    QFETCH(QString, twice);
    // The static function knows no names of the current case; it goes by the form of paths and
    // file names alone. The names a reporter has been told of are tested further down.
    QCOMPARE(ErrorReporter::_sanitize(text), once);
    QCOMPARE(ErrorReporter::_sanitize(ErrorReporter::_sanitize(text)), twice);
}

// A case folder and a file named after the client: every way a message may write them
// is replaced, and nothing of the names is left.
void ServicesTest::known_names_are_replaced_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cleaned");
    const QString folder = QDir::homePath() + "/Akte Müller gegen Schmidt-Berger 2025";
    const QString file = "Mandantin Erika Mustermann Scheidungsfolgenvereinbarung.pdf";
    const QString court = "Anlage_K_1_Mandantin_Erika_Mustermann_Scheidungsfolgenvereinbar.pdf";
    const QString full = folder + "/" + file;
    const auto json = [](const QString& text, bool ascii) {
        const std::string quoted = ordered_json(text.toStdString()).dump(-1, ' ', ascii);
        return QString::fromStdString(quoted);
    };
    QTest::newRow("output folder")
        << "Der Ausgabeordner „" + folder + "/PDF_Ausgabe“ kann nicht angelegt werden."
        << "Der Ausgabeordner „[PFAD]“ kann nicht "
           "angelegt werden.";
    // Outside quotation marks folder and file are replaced one by one and the slash between them
    // stays. Inside them, as in the JSON rows, the two become a single [PFAD].
    QTest::newRow("file in the folder, line start") << full + ": kaputt"
                                                    << "[PFAD]/[PDF-DATEI]: kaputt";
    QTest::newRow("name amid a sentence") << "Fehler in " + file + " beim Öffnen"
                                          << "Fehler in [PDF-DATEI] beim Öffnen";
    QTest::newRow("court file name") << "„" + court + "“ schreiben"
                                     << "„[PDF-DATEI]“ schreiben";
    // Without an extension the general rules find nothing to replace. Only the names given to the
    // reporter can match, and they get a placeholder of their own.
    QTest::newRow("names without extension")
        << "Mandantin Erika Mustermann Scheidungsfolgenvereinbarung in Akte Müller gegen "
           "Schmidt-Berger 2025"
        << "[NAME] in [NAME]";
    QTest::newRow("other letter case") << full.toUpper() << "[PFAD]/[PDF-DATEI]";
    QTest::newRow("decomposed umlauts")
        << full.normalized(QString::NormalizationForm_D) << "[PFAD]/[PDF-DATEI]";
    QTest::newRow("windows separators")
        << QString(full).replace('/', '\\') << "[PFAD]\\[PDF-DATEI]";
    QTest::newRow("JSON, ASCII only") << json(full, true) << "\"[PFAD]\"";
    QTest::newRow("JSON") << json(full, false) << "\"[PFAD]\"";
    QTest::newRow("file URL") << QUrl::fromLocalFile(full).toString(QUrl::FullyEncoded)
                              << "file:[PFAD]";
    QTest::newRow("JSON of the name alone") << json(file, true) << "\"[PDF-DATEI]\"";
    // Form encoding differs from percent-encoding in the blank, which becomes "+" instead of
    // "%20"; the remaining escapes, such as those of umlauts, are the same.
    QTest::newRow("form-encoded")
        << "q=" + QString::fromLatin1(QUrl::toPercentEncoding(file)).replace("%20", "+")
        << "q=[PDF-DATEI]";
    QTest::newRow("shell-escaped") << QString(full).replace(" ", "\\ ") << "[PFAD]/[PDF-DATEI]";
    // The known folder name ends in 2025 and is only the beginning of the name here, which goes on
    // with another digit. A match must end where the word ends, or "[NAME]1" would result.
    QTest::newRow("a longer name is not cut in two")
        << "Akte Müller gegen Schmidt-Berger 20251 und PDF-Verarbeitung"
        << "Akte Müller gegen Schmidt-Berger 20251 und PDF-Verarbeitung";
}

void ServicesTest::known_names_are_replaced() {
    QFETCH(QString, text);
    QFETCH(QString, cleaned);
    ErrorReporter reporter(dir.filePath("error.log"));
    // The folder is given with its full path and the files by name alone. Both must be known
    // before the text is cleaned, since the rows with blanks or without an extension depend on
    // them.
    reporter.known_names().add_folder(QDir::homePath() + "/Akte Müller gegen Schmidt-Berger 2025");
    reporter.known_names().add_files(
        {"Mandantin Erika Mustermann Scheidungsfolgenvereinbarung.pdf",
         "Anlage_K_1_Mandantin_Erika_Mustermann_Scheidungsfolgenvereinbar.pdf"});
    QCOMPARE(reporter.sanitize(text), cleaned);
    // Cleaning the result again must change nothing, because a report's text is cleaned once for
    // the log and once more for the request.
    QCOMPARE(reporter.sanitize(cleaned), cleaned);
}

// The limit counts code points, not the 16-bit units of a QString. 12000 emoji take 24000 units
// and are all kept, where a cut by units would leave 6000 of them.
void ServicesTest::sanitize_keeps_12000_code_points() {
    QCOMPARE(ErrorReporter::_sanitize(QString(12005, u'x')), QString(12000, u'x'));
    const QString emoji = QStringLiteral(u"\U0001F600");
    QCOMPARE(ErrorReporter::_sanitize(emoji.repeated(12001)), emoji.repeated(12000));
    // The 12000th code point is a surrogate pair: kept whole.
    QCOMPARE(ErrorReporter::_sanitize(QString(11999, u'x') + emoji + "y"),
             QString(11999, u'x') + emoji);
}

void ServicesTest::sanitize_long_log_like_a_short_one() {
    // A long text is cleaned only as far as needed; a PDF name whose colon follows on a
    // later line must still be found where that work stops.
    const QString path_line = "/" + QString(48, u'a') + "/" + QString(49, u'b') + "\n";
    // Five characters shorter than the 100 of a usual line, so that the name begins at 479 * 100 +
    // 95 = 47995. Its five characters then end exactly at 48000, four times the 12000 that are
    // kept.
    const QString shorter_path_line = "/" + QString(46, u'a') + "/" + QString(46, u'b') + "\n";
    // Between the name and its colon lie 20000 blanks and a line end, so the colon is far beyond
    // position 48000. The 2000 lines after it make the text much longer than the part that is
    // needed.
    const QString tail =
        "b.pdf" + QString(20000, u' ') + "\n: z\n" + (QString(99, u'd') + "\n").repeated(2000);
    const QString log = path_line.repeated(479) + shorter_path_line + tail;
    QCOMPARE(log.indexOf("b.pdf"), 47995);
    // The 480 path lines shrink from 47995 characters to 480 * 7 = 3360. With the 11 of the
    // placeholder that makes 3371, so the 12000 kept characters end among the blanks that follow
    // the name.
    const QString expected = QStringLiteral("[PFAD]\n").repeated(480) + "[PDF-DATEI]" +
                             tail.mid(QStringLiteral("b.pdf").size());
    QCOMPARE(ErrorReporter::_sanitize(log), expected.left(12000));
}

// A key holds the runs of digits in the text as decimal strings without leading zeros, and a text
// without digits gives the single element "0". Strings rather than integers keep numbers of more
// than 64 bits exact.
void ServicesTest::version_keys_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("key");
    QTest::newRow("plain") << "1.2.3" << QStringList{"1", "2", "3"};
    QTest::newRow("text between") << "v1.10-beta2" << QStringList{"1", "10", "2"};
    QTest::newRow("empty") << "" << QStringList{"0"};
    QTest::newRow("no digits") << "abc" << QStringList{"0"};
    QTest::newRow("leading zeros") << "01.002" << QStringList{"1", "2"};
    QTest::newRow("longer than 64 bits")
        << "1.123456789012345678901234567890" << QStringList{"1", "123456789012345678901234567890"};
    // Arabic-Indic digits count as digits and come out as ASCII, so they compare equal to the
    // usual ones.
    QTest::newRow("other decimal digits")
        << QStringLiteral(u"\u0661.\u0662") << QStringList{"1", "2"};
}

void ServicesTest::version_keys() {
    QFETCH(QString, value);
    QFETCH(QStringList, key);
    QStringList numbers;
    for (const std::string& number : version_key(value).numbers)
        numbers << QString::fromStdString(number);
    QCOMPARE(numbers, key);
}

void ServicesTest::version_comparison_data() {
    QTest::addColumn<QString>("newer");
    QTest::addColumn<QString>("older");
    // As text "1.10" would sort before "1.9", because "1" comes before "9"; as numbers 10 is
    // greater than 9.
    QTest::newRow("numbers, not text") << "1.10"
                                       << "1.9";
    // Keys are compared element by element, and if one runs out first the longer one is newer. A
    // final ".0" therefore counts, unlike a leading zero.
    QTest::newRow("longer key") << "1.2.0"
                                << "1.2";
    QTest::newRow("first element decides") << "2"
                                           << "1.99.99";
    QTest::newRow("beyond 64 bits") << "1.99999999999999999999999"
                                    << "1.99999999999999999999998";
}

void ServicesTest::version_comparison() {
    QFETCH(QString, newer);
    QFETCH(QString, older);
    // Both directions are checked, since an operator that answered true for any pair would pass
    // one of them.
    QVERIFY(version_key(newer) > version_key(older));
    QVERIFY(version_key(older) < version_key(newer));
}

void ServicesTest::equal_versions() {
    QVERIFY(version_key("1.02") == version_key("1.2"));
    QVERIFY(version_key("") == version_key("abc"));
}

void ServicesTest::timestamp() {
    using namespace std::chrono;
    // A whole second has no fraction in the text. As soon as there are microseconds, six digits
    // are written and filled with zeros on the left: 7 becomes .000007, not .7.
    const sys_time<microseconds> moment = sys_days(2024y / 3 / 5) + 13h + 4min + 5s;
    QCOMPARE(iso_utc_timestamp(moment), "2024-03-05T13:04:05+00:00");
    QCOMPARE(iso_utc_timestamp(moment + 123456us), "2024-03-05T13:04:05.123456+00:00");
    QCOMPARE(iso_utc_timestamp(moment + 7us), "2024-03-05T13:04:05.000007+00:00");
}

void ServicesTest::update_platforms() {
    // These are names that QSysInfo::kernelType gives for the systems. A system without updates
    // raises an error with its name, and an empty name is shown as "unbekannt".
    QCOMPARE(update_platform_for("winnt"), "windows");
    QCOMPARE(update_platform_for("linux"), "linux");
    QCOMPARE(error_of([] { update_platform_for("darwin"); }),
             "Updates werden für dieses Betriebssystem nicht unterstützt: darwin.");
    QCOMPARE(error_of([] { update_platform_for(""); }),
             "Updates werden für dieses Betriebssystem nicht unterstützt: unbekannt.");
}

// Eight threads write 150 records each to one log. A thread fills its records with a letter of its
// own, so text of two threads mixed in one record would be noticed.
void ServicesTest::log_records_stay_whole_across_threads() {
    const QString path = dir.filePath("threads.log");
    ErrorLog log(path);
    constexpr int threads = 8, records = 150;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([&log, t] {
            const QString body = QString(400, QChar(u'a' + t));
            for (int i = 0; i < records; ++i)
                log.append(QStringLiteral("Faden %1: %2\n%3").arg(t).arg(i).arg(body));
        });
    for (std::thread& writer : writers)
        writer.join();

    const QString text = QString::fromUtf8(read_file(path));
    // The letters a to h belong to threads 0 to 7. The body has to be 400 of them followed by a
    // line end, so a record cut short or broken by another does not match.
    const QRegularExpression record(
        R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3} ERROR Faden (\d): \d+\n([a-h]{400})\n)",
        QRegularExpression::MultilineOption);
    int count = 0;
    qsizetype covered = 0;
    for (auto match = record.globalMatch(text); match.hasNext(); ++count) {
        const QRegularExpressionMatch m = match.next();
        // A match must begin where the last one ended. Otherwise the search would skip damaged
        // text between two good records and the test would not see it.
        QCOMPARE(m.capturedStart(), covered);
        QCOMPARE(m.captured(2), QString(400, QChar(u'a' + m.captured(1).toInt())));
        covered = m.capturedEnd();
    }
    // Together the two checks leave no gap: 8 * 150 = 1200 records were found, and they reach to
    // the end of the file.
    QCOMPARE(count, threads * records);
    QCOMPARE(covered, text.size());
}

void ServicesTest::error_log_cannot_be_opened() {
    QVERIFY(QDir(dir.path()).mkpath("a_folder"));
    // A folder has the name of the log file, so the file cannot be opened. The constructor must
    // report that by an exception.
    QVERIFY(error_of([&] { ErrorReporter(dir.filePath("a_folder")); }) != "<no error>");
}

void ServicesTest::transport_sends_headers_and_body() {
    server->answer(report_path, 201, R"({"ok": true})");
    const int before = int(server->requests().size());
    // The list of pairs that begin with a string becomes a JSON object with "b" before "a", and
    // the body must keep that order. Status 201 shows that success is not limited to 200.
    const ordered_json answer = _post_json(error_report_url(), ordered_json{{"b", "ä"}, {"a", 1}});
    QCOMPARE(answer.dump(), R"({"ok":true})");

    const ReceivedRequest request = server->requests().at(before);
    QCOMPARE(request.method, "POST");
    QCOMPARE(request.path, report_path);
    QCOMPARE(request.body, QByteArray(R"({"b": "\u00e4", "a": 1})"));
    QCOMPARE(header(request, "Content-Type"), "application/json");
    QCOMPARE(header(request, "User-Agent"), "Lumarek/" + build_version());
    QCOMPARE(header(request, "Content-Length"), QString::number(request.body.size()));
    // With "Expect: 100-continue" a client holds the body back until the server agrees to receive
    // it.
    QCOMPARE(header(request, "Expect"), "<missing>");
}

void ServicesTest::transport_failures_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    QTest::newRow("server error") << 500 << QByteArray(R"({"detail": "x"})")
                                  << "Server antwortete mit HTTP 500.";
    QTest::newRow("client error") << 404 << QByteArray("{}") << "Server antwortete mit HTTP 404.";
    QTest::newRow("redirect is not followed")
        << 302 << QByteArray("{}") << "Server antwortete mit HTTP 302.";
    // A success status is not enough, as the answer must also be JSON. That is why other tests
    // answer "{}" where the content does not matter.
    QTest::newRow("not JSON") << 200 << QByteArray("<html>") << "parse error";
    QTest::newRow("empty body") << 200 << QByteArray() << "unexpected end of input";
}

void ServicesTest::transport_failures() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    server->answer(report_path, status, body);
    const QString message =
        error_of([] { _post_json(error_report_url(), ordered_json::object()); });
    // Only a part is compared, because the parser adds its own details, such as the position, to
    // its messages.
    QVERIFY2(message.contains(error), qPrintable(message));
}

void ServicesTest::transport_network_failures() {
    // Each failure reads as a German sentence that says what to do, with the HTTP client's
    // own words after it in parentheses.
    const auto failure = [](const QString& url, double timeout = 8) {
        return error_of([&] { _post_json(url, ordered_json::object(), timeout); });
    };
    const auto says = [](const QString& error, const char* sentence) {
        // Looks for a full stop followed by parentheses at the very end, with at least one
        // character in them that is not blank. Empty parentheses would mean that the technical
        // cause got lost.
        static const QRegularExpression technical(QStringLiteral(R"(\. \([^()]*\S[^()]*\)$)"));
        return error.startsWith(QString::fromUtf8(sentence)) && error.contains(technical);
    };
    const char* certificate = "Das Zertifikat des Servers wurde abgelehnt";

    // Each wait for data is bounded: an answer that comes long after the time-out is never
    // read, however slowly a loaded machine runs the test.
    server->answer(report_path, 200, "{}", 60);
    const QString late = failure(error_report_url(), 1);
    QVERIFY2(says(late, "Der Server hat nicht rechtzeitig geantwortet."), qPrintable(late));
    server->answer(report_path, 200, "{}");

    const ClosedPort closed;
    const QString refused = failure(QStringLiteral("https://127.0.0.1:%1/").arg(closed.port()));
    QVERIFY2(says(refused, "Es besteht keine Verbindung zum Server."), qPrintable(refused));

    const QString unknown = failure(QStringLiteral("https://nirgends.invalid/"));
    QVERIFY2(says(unknown, "Der Name des Servers konnte nicht aufgelöst werden."),
             qPrintable(unknown));

    trust_only_certificates_in({}); // the platform's store knows no test certificate
    const QString untrusted = failure(error_report_url());
    QVERIFY2(says(untrusted, certificate), qPrintable(untrusted));
    trust_only_certificates_in(server->certificate());

    const StandInServer elsewhere(QStringLiteral("DNS:elsewhere.invalid"));
    trust_only_certificates_in(elsewhere.certificate()); // trusted, but for another name
    const QString wrong_name = failure(elsewhere.base_url() + report_path);
    QVERIFY2(says(wrong_name, certificate), qPrintable(wrong_name));
    // The connection has to fail while the certificate is checked, before any part of the request,
    // and so of a report, reaches the wrong server.
    QVERIFY(elsewhere.requests().isEmpty());
}

void ServicesTest::report_logs_and_sends_cleaned_twice() {
    server->answer(report_path, 200, "{}");
    const int before = int(server->requests().size());
    ErrorReporter reporter(dir.filePath("report.log"));
    // The three arguments are the context, the error and the details. The log keeps the context as
    // given, with its path, but cleans the other two; in the request the context is cleaned too.
    reporter.report("Kontext /ein/pfad", "a.pdf: b.pdf: c", "Spur in /x/y/z\n");

    const QString log = QString::fromUtf8(read_file(reporter.log_path));
    // Two line ends close the record: one belongs to the details, the other is added by the log.
    QVERIFY2(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3} ERROR Kontext /ein/pfad: )"
                                R"(\[PDF-DATEI\]: \[PDF-DATEI\]: c\nSpur in \[PFAD\]\n\n$)")
                 .match(log)
                 .hasMatch(),
             qPrintable(log));

    QTRY_COMPARE(server->requests().size(), before + 1);
    const ReceivedRequest request = server->requests().at(before);
    QCOMPARE(request.path, report_path);
    const ordered_json sent = json_of(request.body);
    std::vector<std::string> members;
    for (const auto& [key, value] : sent.items())
        members.push_back(key);
    // The order of the members is part of the check, so a new member or a changed order fails
    // here.
    QCOMPARE(members, (std::vector<std::string>{"product_id", "context", "error", "details",
                                                "app_version", "os", "timestamp"}));
    // System and time differ from run to run, so they are taken from the request itself and
    // checked separately below. The comparison of the bytes then covers the remaining values and
    // the way the body is written.
    const ordered_json expected = {{"product_id", 1},
                                   {"context", "Kontext [PFAD]"},
                                   {"error", "[PDF-DATEI]: [PDF-DATEI]: c"},
                                   {"details", "Spur in [PFAD]\n"},
                                   {"app_version", build_version().toStdString()},
                                   {"os", sent["os"]},
                                   {"timestamp", sent["timestamp"]}};
    QCOMPARE(request.body, QByteArray::fromStdString(lumarek::request_body(expected)));
    QVERIFY(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{6})?\+00:00$)")
                .match(QString::fromStdString(sent["timestamp"].get<std::string>()))
                .hasMatch());
    QVERIFY(!sent["os"].get<std::string>().empty());
}

void ServicesTest::report_exception_carries_a_trace() {
    ErrorReporter reporter(dir.filePath("trace.log"));
    redirect_api_base_url("http://127.0.0.1:1"); // logged only
    reporter.report_exception("PDF-Verarbeitung", std::invalid_argument(""));
    const QString log = QString::fromUtf8(read_file(reporter.log_path));
    // The exception has an empty message, so the type's name in the second line is all that tells
    // what happened.
    QVERIFY2(log.contains(" ERROR PDF-Verarbeitung: \nstd::invalid_argument: \n"), qPrintable(log));
    QVERIFY(log.endsWith("\n\n"));
}

void ServicesTest::failed_send_leaves_one_record() {
    server->answer(report_path, 503, "{}");
    ErrorReporter reporter(dir.filePath("failed.log"));
    reporter.report("Update-Prüfung", "weg");
    // The send runs in the background and its failure is logged later, so the test waits for that
    // record instead of reading the file once.
    QTRY_VERIFY(QString::fromUtf8(read_file(reporter.log_path))
                    .contains(" ERROR Fehlerbericht konnte nicht gesendet werden: Server "
                              "antwortete mit HTTP 503.\n"));
    // One record is the report, the other its failed send. The failure is not reported in turn,
    // which with a server that keeps failing would go on without end.
    QCOMPARE(QString::fromUtf8(read_file(reporter.log_path)).count(" ERROR "), 2);
}

void ServicesTest::ending_the_reporter_gives_up_its_sends() {
    // Awaited, the answer would fail the send and leave a second record.
    server->answer(report_path, 503, "{}", 3);
    const int before = int(server->requests().size());
    QString log_path;
    {
        ErrorReporter reporter(dir.filePath("ended.log"));
        // Copied because the reporter no longer exists when the log is read.
        log_path = reporter.log_path;
        reporter.report("Update-Prüfung", "weg");
        // The request must have arrived before the block ends, or the test might end a reporter
        // whose send had not begun. The answer is still held back then, so the destructor meets an
        // open send.
        QTRY_COMPARE(server->requests().size(), before + 1);
    }
    QCOMPARE(QString::fromUtf8(read_file(log_path)).count(" ERROR "), 1);
    server->answer(report_path, 200, "{}");
}

void ServicesTest::report_without_https_is_only_logged() {
    server->answer(report_path, 200, "{}");
    const int before = int(server->requests().size());
    ErrorReporter reporter(dir.filePath("plain.log"));
    // Would reach the server, and fail there, if it were sent.
    redirect_api_base_url(QStringLiteral("http://127.0.0.1:%1").arg(server->port()));
    // The address is looked up at each report, not once when the reporter is made: this one is
    // only logged, and the next one, after the address is set back, is sent.
    reporter.report("Update-Prüfung", "erste");
    redirect_api_base_url(server->base_url());
    reporter.report("Update-Prüfung", "zweite");
    QTRY_COMPARE(server->requests().size(), before + 1);
    // The first new request is the second report, which shows that "erste" was not sent. The two
    // records below show that leaving it out is not logged as a failure.
    QCOMPARE(json_of(server->requests().at(before).body)["error"], "zweite");
    QCOMPARE(QString::fromUtf8(read_file(reporter.log_path)).count(" ERROR "), 2);
}

// With automatic reports off (the window's switch) errors are still logged, not sent;
// switched on again, they are sent once more.
void ServicesTest::report_switched_off_is_only_logged() {
    server->answer(report_path, 200, "{}");
    const int before = int(server->requests().size());
    ErrorReporter reporter(dir.filePath("off.log"));
    reporter.send_automatically(false);
    reporter.report("Update-Prüfung", "erste");
    reporter.send_automatically(true);
    reporter.report("Update-Prüfung", "zweite");
    QTRY_COMPARE(server->requests().size(), before + 1);
    // Had the first report been sent or kept for later, it could stand here in place of "zweite".
    QCOMPARE(json_of(server->requests().at(before).body)["error"], "zweite");
    QCOMPARE(QString::fromUtf8(read_file(reporter.log_path)).count(" ERROR "), 2);
}

// A log the user sends by hand takes another way than a report: the call waits for the answer and
// returns it, and failures reach the caller as exceptions instead of log records.
void ServicesTest::manual_log() {
    ErrorReporter reporter(dir.filePath("manual.log"));
    server->answer(report_path, 200, "[1, 2]");
    const int before = int(server->requests().size());
    // The answer is handed on as it came, even if it is not an object. The request can be read
    // right after the call without waiting.
    QCOMPARE(reporter.send_manual_log("x\n/home/u/a.pdf: kaputt\n").dump(), "[1,2]");
    const ordered_json sent = json_of(server->requests().at(before).body);
    QCOMPARE(sent["context"], "Manueller Fehlerbericht");
    QCOMPARE(sent["error"], "Vom Benutzer gesendet");
    QCOMPARE(sent["details"], "x\n[PFAD]: kaputt\n");

    server->answer(report_path, 500, "{}");
    QCOMPARE(error_of([&] { reporter.send_manual_log("x"); }), "Server antwortete mit HTTP 500.");
    redirect_api_base_url("http://127.0.0.1:1");
    QCOMPARE(error_of([&] { reporter.send_manual_log("x"); }),
             "Es ist kein gültiger HTTPS-Endpunkt für Fehlerberichte konfiguriert.");
    QCOMPARE(read_file(reporter.log_path), QByteArray()); // nothing is logged
}

void ServicesTest::update_request() {
    server->answer(update_path, 200, with_version(R"({"latest_version": "VERSION"})"));
    const int before = int(server->requests().size());
    // The server offers the version already in use, so the answer needs no download address and
    // the check ends without an error. The body below names "linux", so the test expects to run
    // there.
    UpdateClient().check();
    const ReceivedRequest request = server->requests().at(before);
    QCOMPARE(request.path, update_path);
    QCOMPARE(
        request.body,
        with_version(R"({"product_id": 1, "current_version": "VERSION", "platform": "linux"})"));
}

// The rows show when an update counts as available: the offered version is newer, or the flag is
// the JSON value true. A flag of false does not hide a newer version, and values of other types
// are ignored. Texts are trimmed.
void ServicesTest::update_answers_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("available");
    QTest::addColumn<QString>("latest");
    QTest::addColumn<QString>("download");
    QTest::addColumn<QString>("checksum");
    QTest::addColumn<QString>("message");
    const QString sha(64, u'a');
    QTest::newRow("same version, flag missing")
        << QByteArray(R"({"latest_version": " VERSION ", "message": "  Hallo  "})") << false
        << "VERSION"
        << ""
        << ""
        << "Hallo";
    QTest::newRow("older version") << QByteArray(R"({"latest_version": "0.9"})") << false << "0.9"
                                   << ""
                                   << ""
                                   << "";
    // Neither value would be accepted for an update. As there is none, they are left out of the
    // result instead of causing an error.
    QTest::newRow("address and checksum untested without update")
        << QByteArray(
               R"({"latest_version": "VERSION", "download_url": "http://x", "sha256": "zz"})")
        << false << "VERSION"
        << ""
        << ""
        << "";
    QTest::newRow("string true is no flag")
        << QByteArray(R"({"latest_version": "VERSION", "update_available": "true"})") << false
        << "VERSION"
        << ""
        << ""
        << "";
    QTest::newRow("number 1 is no flag")
        << QByteArray(R"({"latest_version": "VERSION", "update_available": 1})") << false
        << "VERSION"
        << ""
        << ""
        << "";
    QTest::newRow("flag false cannot suppress a newer version")
        << QByteArray(R"({"latest_version": "VERSION.1", "update_available": false, )"
                      R"("download_url": " https://x/dl "})")
        << true << "VERSION.1"
        << "https://x/dl"
        << ""
        << "";
    // The scheme is recognised in any letter case, but the address is returned as it was written.
    QTest::newRow("flag true announces an older version")
        << QByteArray(
               R"({"latest_version": "0.1", "update_available": true, "download_url": "HTTPS://X/dl"})")
        << true << "0.1"
        << "HTTPS://X/dl"
        << ""
        << "";
    // The checksum comes back in small letters, so later comparisons need not care about the case.
    QTest::newRow("checksum in capitals")
        << QByteArray(R"({"latest_version": "2", "download_url": "https://x", "sha256": ")" +
                      sha.toUpper().toLatin1() + "\"}")
        << true << "2"
        << "https://x" << sha << "";
    QTest::newRow("number as version")
        << QByteArray(R"({"latest_version": 2, "download_url": "https://x"})") << true << "2"
        << "https://x"
        << ""
        << "";
}

void ServicesTest::update_answers() {
    QFETCH(QByteArray, answer);
    QFETCH(QString, latest);
    server->answer(update_path, 200, with_version(answer));
    const UpdateResult result = UpdateClient().check();
    QTEST(result.available, "available");
    // The version in use is filled in here, which QTEST cannot do as it takes the expected value
    // straight from the column.
    QCOMPARE(result.latest_version, QString(latest).replace("VERSION", build_version()));
    QTEST(result.download_url, "download");
    QTEST(result.checksum, "checksum");
    QTEST(result.message, "message");
}

void ServicesTest::update_failures_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("error");
    // The beginning of an answer that is correct up to the checksum. It has no outer braces and
    // ends with a comma, so the rows add those and a checksum, which is then the only thing wrong.
    const QByteArray newer = R"("latest_version": "9", "download_url": "https://x", )";
    QTest::newRow("status") << 500 << QByteArray("{}") << "Server antwortete mit HTTP 500.";
    QTest::newRow("not JSON") << 200 << QByteArray("nein") << "parse error";
    // The transport accepts an array, as the manual log shows; the update client is the one that
    // demands an object.
    QTest::newRow("not an object")
        << 200 << QByteArray(R"(["9"])") << "Die Serverantwort ist kein JSON-Objekt.";
    QTest::newRow("no version") << 200 << QByteArray(R"({"update_available": true})")
                                << "Die Serverantwort enthält keine Versionsnummer.";
    QTest::newRow("blank version") << 200 << QByteArray(R"({"latest_version": "  "})")
                                   << "Die Serverantwort enthält keine Versionsnummer.";
    QTest::newRow("plain http download")
        << 200 << QByteArray(R"({"latest_version": "9", "download_url": "http://x"})")
        << "Die Download-Adresse des Updates ist ungültig.";
    // An update without an address is an error, while a missing checksum is allowed, as rows of
    // the table above show.
    QTest::newRow("empty download") << 200 << QByteArray(R"({"latest_version": "9"})")
                                    << "Die Download-Adresse des Updates ist ungültig.";
    QTest::newRow("checksum of 63")
        << 200 << "{" + newer + "\"sha256\": \"" + QByteArray(63, 'a') + "\"}"
        << "Die SHA-256-Prüfsumme des Updates ist ungültig.";
    QTest::newRow("checksum of 65")
        << 200 << "{" + newer + "\"sha256\": \"" + QByteArray(65, 'a') + "\"}"
        << "Die SHA-256-Prüfsumme des Updates ist ungültig.";
    QTest::newRow("checksum not hex")
        << 200 << "{" + newer + "\"sha256\": \"" + QByteArray(64, 'g') + "\"}"
        << "Die SHA-256-Prüfsumme des Updates ist ungültig.";
}

void ServicesTest::update_failures() {
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(QString, error);
    server->answer(update_path, status, answer);
    const QString message = error_of([] { UpdateClient().check(); });
    QVERIFY2(message.contains(error), qPrintable(message));
}

// Makes an application object without a GUI, so the tests need no display.
QTEST_GUILESS_MAIN(ServicesTest)
#include "services_test.moc"
