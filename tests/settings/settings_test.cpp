/*
 * Checks that settings survive the way from JSON file to form values to engine options and back,
 * byte for byte where the file format matters. The tests share one temporary folder that stands in
 * for the program's own folder, and the settings path inside it is cleared before each test
 * function and data row. A typical test puts text at that path, loads it, turns it into form
 * values, merges those into the stored object and compares the resulting text. Further tests cover
 * failing reads and writes, the choice of program and resource folders, the version and the style
 * sheet.
 */
#include "config/constants.h"
#include "config/form_values.h"
#include "config/paths.h"
#include "config/settings_file.h"
#include "engine/rules/numbering_options.h"
#include "engine/rules/option_table.h"
#include "tests/support/build_version.h"
#include "tests/support/settings_file_text.h"
#include "tests/support/test_files.h"
#include "ui/widgets/look.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <charconv>
#include <csignal>
#include <sys/resource.h>

using namespace lumarek;
using namespace lumarek::testing;

namespace {

QByteArray text_of(const Settings& s) {
    return QByteArray::fromStdString(settings_text(s));
}

// Both the lookup of rows and the test run depend on this file, so a missing one ends the whole
// run at once.
Settings form_cases() {
    QFile file(LUMAREK_TEST_DATA "/form_cases.json");
    if (!file.open(QIODevice::ReadOnly))
        qFatal("form_cases.json is missing");
    return Settings::parse(file.readAll().toStdString());
}

} // namespace

// Qt Test runs the private slots one by one; a slot named like another plus "_data" fills the
// table of rows for it, and the other slot then runs once per row.
class SettingsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Built from the folder itself and not from app_dir(), so it keeps naming the same place while
    // a test redirects the program's folder elsewhere.
    QString settings_path() const { return dir.filePath(SETTINGS); }

  private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        redirect_app_dir(dir.path());
    }
    // Some tests put a folder where the settings file belongs, so both kinds are cleared. The
    // first call removes a file and fails harmlessly on a folder; the second removes a folder with
    // its contents.
    void init() {
        QFile::remove(settings_path());
        QDir(settings_path()).removeRecursively();
    }

    // Text that is parsed and written again must come back unchanged. The sample pins the key
    // order, the two-space indent, unescaped umlauts, empty containers on one line, whole floats
    // with ".0", the exponent forms and the missing newline at the end.
    void file_form() {
        const QByteArray expected = "{\n"
                                    "  \"folder\": \"/home/anna/Akten/Müller „Klage“\",\n"
                                    "  \"start_no\": 1,\n"
                                    "  \"font_size\": 10.0,\n"
                                    "  \"margin_x_mm\": 8.5,\n"
                                    "  \"margin_x\": 24.09448818897638,\n"
                                    "  \"margin_y\": 51.16535433070867,\n"
                                    "  \"page_numbering\": true,\n"
                                    "  \"templates\": {\n"
                                    "    \"Gericht\": {\n"
                                    "      \"prefix\": \"Anlage K\",\n"
                                    "      \"merge\": false\n"
                                    "    },\n"
                                    "    \"leer\": {}\n"
                                    "  },\n"
                                    "  \"list\": [\n"
                                    "    1,\n"
                                    "    -0.5,\n"
                                    "    [],\n"
                                    "    null\n"
                                    "  ],\n"
                                    "  \"small\": 1e-05,\n"
                                    "  \"large\": 1e+16,\n"
                                    "  \"below_large\": 1000000000000000.0,\n"
                                    "  \"escapes\": \"\\\"\\\\\\n\\u0001\"\n"
                                    "}";
        const Settings parsed = parse_settings(expected);
        QCOMPARE(text_of(parsed), expected);

        // The same bytes must also survive the way through the file, first as raw content and then
        // as loaded settings.
        save_settings(parsed);
        QCOMPARE(read_file(settings_path()), expected);
        QCOMPARE(text_of(load_settings()), expected);

        save_settings(Settings::object());
        QCOMPARE(read_file(settings_path()), QByteArray("{}"));
    }

    void floats_are_shortest() {
        // Margins in points, in steps finer than the form's: the text must read back to the
        // same value and be as short as the shortest form that does.
        for (int twentieths = 0; twentieths <= 1400; ++twentieths) {
            const double points = twentieths / 20.0 * MM_TO_PT;
            const std::string written = settings_text(Settings(points));
            char shortest[64];
            // to_chars writes no terminating zero, so the length comes from the end pointer it
            // returns.
            const auto end = std::to_chars(shortest, shortest + sizeof shortest, points).ptr;
            QCOMPARE(Settings::parse(written).get<double>(), points);
            // The allowance of two characters is for the ".0" that marks a whole float: zero is
            // "0" from to_chars but "0.0" in the settings.
            QVERIFY2(written.size() <= std::size_t(end - shortest) + 2, written.c_str());
        }
    }

    void conversions_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("expect");
        const Settings cases = form_cases();
        // Each entry of the file holds a name, the stored settings and the members expected from
        // them. The rows carry the last two as JSON text, which conversions() parses again.
        for (const Settings& row : cases)
            QTest::newRow(row["case"].get<std::string>().c_str())
                << QByteArray::fromStdString(row["stored"].dump())
                << QByteArray::fromStdString(row["expect"].dump());
    }
    void conversions() {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, expect);
        const Settings s = parse_settings(stored);
        const Settings snapshot = settings_with(s, form_values(s));
        const Settings expected = parse_settings(expect);
        // Members of the snapshot that the row does not mention are left unchecked, so a case
        // lists just the ones it is about. Comparing text instead of values keeps 10 and 10.0
        // apart.
        for (const auto& [key, value] : expected.items()) {
            QVERIFY2(snapshot.contains(key), key.c_str());
            QCOMPARE(text_of(snapshot[key]), text_of(value));
        }
    }

    // Members that stay keep their position and unknown ones such as "zeta" and "omega" are
    // carried along, while "margin" and "error_url" disappear.
    void snapshot_keeps_places() {
        const Settings stored = parse_settings(R"({
            "zeta": {"a": [1, 2]}, "margin": 30, "position": "Oben links",
            "templates": ["kein", "Objekt"], "error_url": "https://example.invalid",
            "start_no": 4, "omega": "ö"})");
        // The legacy margin of 30 points, as both margins.
        StoredForm form;
        // 30 points are 30 / 72 * 25.4 = 10.58 mm, which the form holds as 10.6. Converted back,
        // 10.6 mm are 30.047 points, so the points follow the rounded millimetres and not the old
        // value.
        form.margin_mm = "10.6";
        form.margin_pt = "30.047244094488192";
        // The form members that the stored object lacks follow after its last one. "start_no" and
        // "position" are left out of that tail because they already stand at their old places.
        const QByteArray expected =
            "{\n  \"zeta\": {\n    \"a\": [\n      1,\n      2\n    ]\n  },\n"
            "  \"position\": \"Oben links\",\n"
            "  \"templates\": [\n    \"kein\",\n    \"Objekt\"\n  ],\n"
            "  \"start_no\": 4,\n  \"omega\": \"ö\",\n" +
            form_member_lines(form, {"start_no", "position"}) + "\n}";
        QCOMPARE(text_of(settings_with(stored, form_values(stored))), expected);

        // Load and write again and again: nothing moves, nothing changes.
        save_settings(settings_with(stored, form_values(stored)));
        // The first save has already converted the old margin, so each further round must be a
        // fixed point; a value that drifted by rounding would show up here.
        for (int round = 0; round < 3; ++round) {
            const Settings loaded = load_settings();
            save_settings(settings_with(loaded, form_values(loaded)));
            QCOMPARE(read_file(settings_path()), expected);
        }
    }

    // Values set in code, not read from a file, must reach the snapshot too: an empty separator is
    // stored as the word "Leerzeichen", a whole margin stays a float, and the blank at the end of
    // the prefix is kept.
    void snapshot_takes_the_values_given() {
        Options values = form_values(Settings::object());
        values.separator.clear();
        values.margin_x_mm = 8.5;
        values.margin_y_mm = 0;
        values.prefix = "Anhang ";
        const Settings snapshot = settings_with(Settings::object(), values);
        QCOMPARE(snapshot["separator"].get<std::string>(), std::string("Leerzeichen"));
        QCOMPARE(text_of(snapshot["margin_x"]), QByteArray("24.09448818897638"));
        QCOMPARE(text_of(snapshot["margin_y"]), QByteArray("0.0"));
        QCOMPARE(snapshot["prefix"].get<std::string>(), std::string("Anhang "));
    }

    // Each yes/no row of the table reaches its own member, in the form's reading and on
    // to the engine: switching one from its default leaves every other as it was.
    void switches_read_alike() {
        const Switches defaults;
        for (const OptionKey* option : option_table) {
            // Rows whose member is of another type give a null pointer here and are skipped.
            const auto* flag = std::get_if<bool Switches::*>(&option->member);
            if (!flag)
                continue;
            Switches expected = defaults;
            // The stored value is the opposite of the default, so a key that is ignored fails the
            // comparison just as one that reaches the wrong member does.
            expected.*(*flag) = !(defaults.*(*flag));
            const Settings stored = {{option->key, expected.*(*flag)}};
            // Taking the result as Switches narrows it to the yes/no members, so that one
            // comparison covers them together.
            const Switches form = form_values(stored);
            const Switches engine = numbering_options(form_values(stored));
            QVERIFY2(form == expected, option->key.data());
            QVERIFY2(engine == expected, option->key.data());
        }
    }

    // Emptiness decides for text, lists and objects, not what they contain: the text "false", [0]
    // and {"a":0} all count as true.
    void truth_rule_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("truthy");
        for (const char* no : {"false", "null", "0", "0.0", "\"\"", "[]", "{}"})
            QTest::newRow(no) << no << false;
        for (const char* yes : {"true", "1", "-2", "0.5", "\"false\"", "[0]", "{\"a\":0}"})
            QTest::newRow(yes) << yes << true;
    }
    void truth_rule() {
        QFETCH(QString, json);
        QFETCH(bool, truthy);
        QCOMPARE(is_truthy(Settings::parse(json.toStdString())), truthy);
    }

    // Only a whole, valid UTF-8 document with an object at the top is taken over, with or without
    // a byte order mark. Anything else in these rows reads as empty settings and not as an error.
    void reading_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("expect");
        QTest::newRow("object") << QByteArray(R"({"b": 1, "a": "ä"})")
                                << QByteArray("{\n  \"b\": 1,\n  \"a\": \"ä\"\n}");
        QTest::newRow("byte order mark")
            << QByteArray("\xEF\xBB\xBF{\"a\": 1}") << QByteArray("{\n  \"a\": 1\n}");
        QTest::newRow("empty file") << QByteArray("") << QByteArray("{}");
        QTest::newRow("not JSON") << QByteArray("{\"a\": 1,") << QByteArray("{}");
        QTest::newRow("array") << QByteArray("[1, 2]") << QByteArray("{}");
        QTest::newRow("number") << QByteArray("3") << QByteArray("{}");
        QTest::newRow("text") << QByteArray("\"settings\"") << QByteArray("{}");
        QTest::newRow("null") << QByteArray("null") << QByteArray("{}");
        // The single byte E4 is "ä" in Latin-1, but in UTF-8 it opens a three-byte sequence that
        // the following "n" breaks.
        QTest::newRow("Latin-1 text")
            << QByteArray("{\"prefix\": \"Anh\xE4nge\"}") << QByteArray("{}");
        QTest::newRow("trailing garbage") << QByteArray("{} {}") << QByteArray("{}");
    }
    void reading() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, expect);
        write_file(settings_path(), bytes);
        QCOMPARE(text_of(load_settings()), expect);
    }

    // A missing file and a folder in its place must both read as empty settings.
    void reading_without_a_file() {
        QCOMPARE(text_of(load_settings()), QByteArray("{}"));
        QVERIFY(QDir().mkdir(settings_path()));
        QCOMPARE(text_of(load_settings()), QByteArray("{}"));
    }

    void failed_write_keeps_the_previous_file() {
        const QByteArray previous = "{\n  \"start_no\": 5\n}";
        write_file(settings_path(), previous);
        Settings big = Settings::object();
        // Far above the 4096 bytes allowed below, so the write cannot fit.
        big["prefix"] = std::string(100000, 'x');

        // The file-size limit makes the write fail part-way through.
        const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old_limit{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
        rlimit small = old_limit;
        // Only the soft limit is lowered. The hard limit stays, which is what lets the process
        // raise the soft one again afterwards.
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        save_settings(big);
        // Both are restored before the checks below, because a failing QCOMPARE leaves the
        // function at once and later tests would inherit the limit.
        setrlimit(RLIMIT_FSIZE, &old_limit);
        std::signal(SIGXFSZ, old_handler);

        QCOMPARE(read_file(settings_path()), previous);
        // Hidden files are listed too, so a partly written temporary file would be noticed. The
        // folder is shared, so a file left in it by another test would fail this check as well.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QString(SETTINGS)});

        // The same settings are saved once the limit is gone, which shows that the limit alone
        // stopped them before.
        save_settings(big);
        QCOMPARE(read_file(settings_path()), text_of(big));
    }

    // save_settings() has no result to check, so the test is that it returns normally and leaves
    // the obstacle in place, first with a folder at the file's path and then with the program's
    // folder missing.
    void failed_write_is_silent() {
        QVERIFY(QDir().mkdir(settings_path()));
        save_settings(Settings::object());
        QVERIFY(QFileInfo(settings_path()).isDir());

        redirect_app_dir(dir.filePath("does-not-exist"));
        save_settings(Settings::object());
        QCOMPARE(text_of(load_settings()), QByteArray("{}"));
        // Later tests save through the program's folder but look for the file in the shared one,
        // so the two must agree again.
        redirect_app_dir(dir.path());
    }

    void app_dir_is_beside_the_executable() {
        // An empty path lifts the redirection. The canonical forms are compared so that a symbolic
        // link in either path makes no difference.
        redirect_app_dir({});
        QCOMPARE(QDir(app_dir()).canonicalPath(),
                 QDir(QCoreApplication::applicationDirPath()).canonicalPath());
        redirect_app_dir(dir.path());
        QCOMPARE(app_dir(), dir.path());
    }

    void app_dir_falls_back_to_the_users_folder() {
        QCOMPARE(app_dir_for(dir.path()), dir.path());

        // An installed program's folder that the user cannot write to; a folder that
        // does not exist stands in for it, as both refuse the probe file.
        QTemporaryDir data;
        // Points the user's data folder at a temporary one, so the fallback is not created in the
        // real one. It is unset again before the checks, since a failing check would leave it set.
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        const QString fallback = app_dir_for(dir.filePath("read-only"));
        qunsetenv("XDG_DATA_HOME");
        QCOMPARE(fallback, data.path() + "/Korvath/Lumarek");
        // Choosing the fallback also creates the folder.
        QVERIFY(QFileInfo(fallback).isDir());
        // The probe leaves nothing behind in a folder it could write to.
        QVERIFY(QDir(dir.path()).entryList({".lumarek-probe-*"}, QDir::Hidden).isEmpty());
    }

    void resource_layouts() {
        QTemporaryDir tree;
        // Results are compared as text, so the root is made canonical first in case the temporary
        // path runs through a link.
        const QString root = QDir(tree.path()).canonicalPath();
        QVERIFY(QDir(root).mkpath("build/assets"));
        QVERIFY(QDir(root).mkpath("usr/bin"));
        QVERIFY(QDir(root).mkpath("usr/share/lumarek/assets"));
        QVERIFY(QDir(root).mkpath("bare"));
        // Assets beside the program win, as in "build". From "usr/bin", which has none, the search
        // reaches "../share/lumarek". With neither, as in "bare", the program's own folder is the
        // answer.
        QCOMPARE(resource_dir_for(root + "/build"), root + "/build");
        QCOMPARE(resource_dir_for(root + "/usr/bin"), root + "/usr/share/lumarek");
        QCOMPARE(resource_dir_for(root + "/bare"), root + "/bare");
        QVERIFY(resource_path("assets/app_icon.png").endsWith("/assets/app_icon.png"));
    }

    void version_overrides_the_environment() {
        // A value that is already set must be replaced, not respected, so a wrong one is planted
        // first.
        qputenv("LUMAREK_BUILD_VERSION", "9.9.9");
        publish_build_version();
        QCOMPARE(QString(qgetenv("LUMAREK_BUILD_VERSION")), build_version());
        QCOMPARE(app_version(), build_version());
    }

    void style_sheet_rules() {
        // 33 rules, each a selector with its declarations in braces.
        static const QRegularExpression rule(QStringLiteral("([^{}\\s][^{}]*)\\{([^{}]*)\\}"));
        QStringList selectors;
        for (const auto& match : rule.globalMatch(style_sheet()))
            selectors << match.captured(1).trimmed();
        QCOMPARE(selectors.size(), 33);
        QCOMPARE(selectors.first(), QString("QMainWindow,QDialog,QWidget"));
        QCOMPARE(selectors.last(), QString("QProgressBar::chunk"));
        // With the matched rules removed only white space may remain; a stray brace or a
        // declaration outside a rule would be left over.
        QCOMPARE(QString(style_sheet()).remove(rule).trimmed(), QString());
    }
};

// Starts a QCoreApplication without a GUI, which is enough here: the application's folder needs
// the object, and the style sheet is examined as plain text.
QTEST_GUILESS_MAIN(SettingsTest)
#include "settings_test.moc"
