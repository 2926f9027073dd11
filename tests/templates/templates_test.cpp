/*
 * Drives the main window's controls for numbering templates (save, load, delete and the selector)
 * and checks the widgets, the status text and the bytes of the settings file. A test first stores
 * its settings, then builds the window, which reads them on construction, so that order must be
 * kept. Prepared answers stand in for the user at the name prompt and the delete question.
 * Expected files are put together from hand-written member lines plus the "templates" part, which
 * makes member order and indentation part of what is tested.
 */
#include "config/constants.h"
#include "config/paths.h"
#include "config/settings_file.h"
#include "tests/support/answering_prompts.h"
#include "tests/support/gui_test_main.h"
#include "tests/support/settings_file_text.h"
#include "tests/support/test_files.h"
#include "tests/support/unhandled_error_log.h"
#include "tests/support/window_lookup.h"
#include "ui/window/main_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace lumarek;
using namespace lumarek::testing;

namespace {

// The settings file's members for the form as the tests set it, without the closing brace.
QByteArray form_members(int start_no, const QByteArray& prefix) {
    // The text stops right after the last member, so callers go on with a comma and "templates"
    // and close the braces themselves.
    return "{\n" + form_member_lines({.start_no = start_no, .prefix = prefix});
}

QByteArray template_member(const QByteArray& name, int start_no, const QByteArray& prefix) {
    return template_text(name, {.start_no = start_no, .prefix = prefix});
}

// Gives the names in the order shown, so comparing the list also checks the sorting.
QStringList names_in(const QComboBox* box) {
    QStringList names;
    for (int i = 0; i < box->count(); ++i)
        names << box->itemText(i);
    return names;
}

} // namespace

// Qt Test runs init() and cleanup() around each test and each data row, so a row starts with its
// own folder, answers and error log. A slot ending in _data supplies the rows for the slot of the
// same name without that ending.
class TemplatesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Gathers errors while a test runs; cleanup() fails the test when it holds even one message.
    std::unique_ptr<UnhandledErrorLog> unhandled;
    std::unique_ptr<AnsweringPrompts> answers;

    QString settings_path() const { return dir->filePath(SETTINGS); }
    // Reads the disk anew at each call, so a value taken before a click can be compared with one
    // taken after it.
    QByteArray written() const { return read_file(settings_path()); }
    void store(const Settings& s) {
        write_file(settings_path(), QByteArray::fromStdString(settings_text(s)));
    }
    // The window's defaults as a file holds them, with these templates.
    void store_templates(const Settings& templates) {
        // Starting from the full form puts its members ahead of "templates", the order the
        // expected texts use.
        Settings s = parse_settings(settings_file_text());
        s["templates"] = templates;
        store(s);
    }

    static QComboBox* selector(const Main& w) { return child<QComboBox>(w, "template"); }
    static QString status(const Main& w) { return child<QLabel>(w, "muted")->text(); }

  private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        // Must come before a test builds its window, so that the window uses the settings file in
        // this temporary folder.
        redirect_app_dir(dir->path());
        answers = std::make_unique<AnsweringPrompts>();
        unhandled = std::make_unique<UnhandledErrorLog>();
    }
    void cleanup() {
        // Checked first, as the log is destroyed below.
        QVERIFY(unhandled->messages.isEmpty());
        answers.reset();
        unhandled.reset();
        redirect_app_dir({});
    }

    // Saving writes the form twice: as the file's own members and as the new template. Start
    // number 3 and prefix "Anlage K" are therefore expected at both levels, while the name loses
    // its outer blanks and tab.
    void save_trims_the_name_and_writes_the_form() {
        write_file(settings_path(), settings_file_text());
        Main w;
        child<QSpinBox>(w, "start")->setValue(3);
        child<QLineEdit>(w, "prefix")->setText("Anlage K");
        // Nothing to load or delete yet.
        QVERIFY(!button(w, "Laden")->isEnabled());
        QVERIFY(!button(w, "Löschen")->isEnabled());
        answers->texts = {"  Kanzlei \t"};
        QTest::mouseClick(button(w, "Speichern…"), Qt::LeftButton);
        QVERIFY(button(w, "Laden")->isEnabled());
        QVERIFY(button(w, "Löschen")->isEnabled());

        // Comparing the whole list also proves that the name was asked for just once.
        QCOMPARE(answers->text_requests, QStringList{"Lumarek|Name der Nummerierungsvorlage:|"});
        QCOMPARE(written(), form_members(3, "Anlage K") + ",\n  \"templates\": {\n" +
                                template_member("Kanzlei", 3, "Anlage K") + "\n  }\n}");
        QCOMPARE(names_in(selector(w)), QStringList{"Kanzlei"});
        QCOMPARE(selector(w)->currentText(), QString("Kanzlei"));
        QCOMPARE(status(w), QString("Vorlage „Kanzlei“ gespeichert."));
    }

    void save_replaces_a_template_in_its_place() {
        // The file holds B before A, but the selector sorts its names, so A is the one selected at
        // the start.
        store_templates({{"B", parse_settings("{\"start_no\": 1}")},
                         {"A", parse_settings("{\"start_no\": 2}")}});
        Main w;
        QCOMPARE(selector(w)->currentText(), QString("A"));
        child<QSpinBox>(w, "start")->setValue(9);
        answers->texts = {"B"};
        QTest::mouseClick(button(w, "Speichern…"), Qt::LeftButton);
        // B gets the full set of template members with start number 9 and stays ahead of A, whose
        // single member is left as it was. Moving B to the end or filling up A would break the
        // comparison.
        QCOMPARE(written(), form_members(9, "") + ",\n  \"templates\": {\n" +
                                template_member("B", 9, "") +
                                ",\n    \"A\": {\n      \"start_no\": 2\n    }\n  }\n}");
        QCOMPARE(selector(w)->currentText(), QString("B"));
        // An existing name is replaced without a question to the user.
        QVERIFY(answers->questions.isEmpty());
    }

    void cancel_or_blank_name_changes_nothing_data() {
        // An answer without a value stands for a cancelled prompt; blanks are a given answer that
        // trims to nothing. Both must end the same way.
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::newRow("cancelled") << std::optional<QString>();
        QTest::newRow("blanks only") << std::optional<QString>(" \t ");
    }
    void cancel_or_blank_name_changes_nothing() {
        QFETCH(std::optional<QString>, answer);
        store_templates({{"A", parse_settings("{\"start_no\": 2}")}});
        const QByteArray before = written();
        Main w;
        // Makes the form differ from the file: a save that went ahead would write start number 4
        // and show up in the byte comparison.
        child<QSpinBox>(w, "start")->setValue(4);
        answers->texts = {answer};
        QTest::mouseClick(button(w, "Speichern…"), Qt::LeftButton);
        QCOMPARE(written(), before);
        QCOMPARE(names_in(selector(w)), QStringList{"A"});
        QCOMPARE(status(w), QString("Bereit."));
    }

    void names_sorted_by_case_folding_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("listed");
        // "Alpha" and "alpha" fold to the same text, so they keep their stored order, and both
        // come before "beta".
        QTest::newRow("case") << QStringList{"beta", "Alpha", "alpha"}
                              << QStringList{"Alpha", "alpha", "beta"};
        // "Äpfel" folds to "äpfel", and ä (U+00E4) has a higher code than z (U+007A), so it
        // follows "Zebra". German collation would put it next to "apfel".
        QTest::newRow("no locale rules")
            << QStringList{"Äpfel", "Zebra", "apfel"} << QStringList{"apfel", "Zebra", "Äpfel"};
        // ß folds to ss: equal folds keep their stored order.
        QTest::newRow("full folding") << QStringList{"STRASSE", "Straße", "strasse", "Strasbourg"}
                                      << QStringList{"Strasbourg", "STRASSE", "Straße", "strasse"};
    }
    void names_sorted_by_case_folding() {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, listed);
        // Names are added in stored order and the object keeps that order, which decides between
        // names that fold alike.
        Settings templates = Settings::object();
        for (const QString& name : stored)
            templates[name.toStdString()] = parse_settings("{\"start_no\": 2}");
        store_templates(templates);
        Main w;
        QCOMPARE(names_in(selector(w)), listed);
        QCOMPARE(selector(w)->currentIndex(), 0);
    }

    void load_converts_and_limits_data() {
        // The entry is raw JSON text, so a row can also hold wrong types and members the window
        // would not write.
        QTest::addColumn<QByteArray>("entry");
        // start, prefix, sep, pos, fs, mx, my, numbering, page start, mode, page pos, merge,
        // check, shrink
        QTest::addColumn<QStringList>("expected");
        // Numbers appear in their shortest form and check boxes as 1 or 0: 14.0 is expected as
        // "14", 4.0 as "4" and true as "1".
        QTest::newRow("all members")
            << QByteArray("{\"start_no\": 12, \"prefix\": \"Anlage\", \"separator\": "
                          "\"Zeilenumbruch\", \"position\": \"Oben links\", \"font_size\": 14.0, "
                          "\"margin_x_mm\": 12.3, \"margin_y_mm\": 4.0, \"page_numbering\": true, "
                          "\"page_start_no\": 5, \"page_number_mode\": \"Pro Anhang neu "
                          "beginnen\", \"page_position\": \"Oben rechts\", \"merge\": true, "
                          "\"check_overlap\": false, \"shrink_content\": true}")
            << QStringList{
                   "12", "Anlage", "Zeilenumbruch",           "Oben links",  "14", "12.3", "4",
                   "1",  "5",      "Pro Anhang neu beginnen", "Oben rechts", "1",  "0",    "1"};
        // 30 points are 30 × 25.4 / 72 = 10.58 mm, shown as 10.6. The plain "margin" has no
        // effect: margin_y stays at its default of 8.5, where 50 points would give 17.6.
        QTest::newRow("margins in points, missing members from defaults")
            << QByteArray("{\"prefix\": \"K\", \"margin_x\": 30, \"margin\": 50}")
            << QStringList{"1",
                           "K",
                           "Leerzeichen",
                           "Unten rechts",
                           "10",
                           "10.6",
                           "8.5",
                           "0",
                           "1",
                           "Über alle Anhänge fortlaufend",
                           "Unten mittig",
                           "0",
                           "1",
                           "0"};
        // Unknown selector texts keep what the selectors showed (set by the test before).
        QTest::newRow("unknown selector texts")
            << QByteArray("{\"position\": \"Mitte\", \"separator\": \"Komma\", "
                          "\"page_number_mode\": \"nie\", \"page_position\": \"oben links\"}")
            << QStringList{"1", "",  "Zeilenumbruch",           "Oben mittig", "10", "8.5", "8.5",
                           "0", "1", "Pro Anhang neu beginnen", "Oben links",  "0",  "1",   "0"};
        // Values that can be converted are, and then limited: font size 99 becomes 36, the text
        // "80" becomes 70, and 1000000.7 becomes 999999. The text "false" is not empty and so
        // counts as true, while the empty list counts as false. "zwölf", the numeric prefix and
        // the numeric position give the defaults. That differs from an unknown selector text,
        // which leaves the selector alone.
        QTest::newRow("wrong types and out of range")
            << QByteArray("{\"start_no\": \"zwölf\", \"prefix\": 5, \"position\": 3, "
                          "\"font_size\": 99, \"margin_y_mm\": \"80\", \"page_numbering\": "
                          "\"false\", \"page_start_no\": 1000000.7, \"merge\": []}")
            << QStringList{"1",
                           "",
                           "Leerzeichen",
                           "Unten rechts",
                           "36",
                           "8.5",
                           "70",
                           "1",
                           "999999",
                           "Über alle Anhänge fortlaufend",
                           "Unten mittig",
                           "0",
                           "1",
                           "0"};
    }
    // Loads one entry into a window whose list and selectors were changed beforehand. It then
    // checks what the template sets and what it must leave alone: the folder, the order of the
    // files and the settings file.
    void load_converts_and_limits() {
        QFETCH(QByteArray, entry);
        QFETCH(QStringList, expected);
        const QString folder = dir->filePath("set");
        QDir().mkpath(folder);
        for (const char* name : {"b.pdf", "a.pdf"})
            write_file(QDir(folder).filePath(name), {});
        // Holds just the folder and the template, so the form's other fields start at the window's
        // defaults.
        Settings s = Settings::object();
        s["folder"] = folder.toStdString();
        s["templates"] = {{"T", parse_settings(entry)}};
        store(s);
        const QByteArray before = written();

        Main w;
        // A manual order, b.pdf before a.pdf: loading must keep it.
        child<QListWidget>(w, "list")->setCurrentRow(1);
        // Moves the selected second row up, which puts b.pdf first.
        button(w, "Nach oben")->click();
        QCOMPARE(rows(w), (QStringList{"1:   b.pdf", "2:   a.pdf"}));
        // These four choices differ from the defaults, so the rows can tell a kept selector from a
        // reset one: the separator stays "Zeilenumbruch" for the unknown "Komma" but returns to
        // "Leerzeichen" when the entry has none.
        child<QComboBox>(w, "sep")->setCurrentText("Zeilenumbruch");
        child<QComboBox>(w, "pos")->setCurrentText("Oben mittig");
        child<QComboBox>(w, "page_mode")->setCurrentText("Pro Anhang neu beginnen");
        child<QComboBox>(w, "page_pos")->setCurrentText("Oben links");
        QTest::mouseClick(button(w, "Laden"), Qt::LeftButton);

        // Must list the fields in the order of the "expected" column, since the two lists are
        // compared place by place.
        const QStringList shown{
            QString::number(child<QSpinBox>(w, "start")->value()),
            child<QLineEdit>(w, "prefix")->text(),
            child<QComboBox>(w, "sep")->currentText(),
            child<QComboBox>(w, "pos")->currentText(),
            QString::number(child<QDoubleSpinBox>(w, "fs")->value()),
            QString::number(child<QDoubleSpinBox>(w, "margin_x")->value()),
            QString::number(child<QDoubleSpinBox>(w, "margin_y")->value()),
            QString::number(child<QCheckBox>(w, "page_numbering")->isChecked()),
            QString::number(child<QSpinBox>(w, "page_start")->value()),
            child<QComboBox>(w, "page_mode")->currentText(),
            child<QComboBox>(w, "page_pos")->currentText(),
            QString::number(child<QCheckBox>(w, "merge")->isChecked()),
            QString::number(child<QCheckBox>(w, "check_overlap")->isChecked()),
            QString::number(child<QCheckBox>(w, "shrink_content")->isChecked())};
        QCOMPARE(shown, expected);
        QCOMPARE(status(w), QString("Vorlage „T“ geladen."));
        // The rows are renumbered from the loaded start number: 12 gives "12:   b.pdf" and "13:
        // a.pdf".
        const int start = expected[0].toInt();
        QCOMPARE(rows(w), (QStringList{QString::number(start) + ":   b.pdf",
                                       QString::number(start + 1) + ":   a.pdf"}));
        QCOMPARE(child<QLineEdit>(w, "folder")->text(), folder);
        // Loading changes the form but writes nothing; the file keeps its bytes until something is
        // saved.
        QCOMPARE(written(), before);
    }

    // Three ways to have nothing to load: no template at all, an entry without members, and an
    // entry that is a number.
    void load_without_an_entry_does_nothing_data() {
        QTest::addColumn<QByteArray>("templates");
        QTest::newRow("no templates") << QByteArray("{}");
        QTest::newRow("empty entry") << QByteArray("{\"T\": {}}");
        QTest::newRow("entry not an object") << QByteArray("{\"T\": 5}");
    }
    void load_without_an_entry_does_nothing() {
        QFETCH(QByteArray, templates);
        store_templates(parse_settings(templates));
        Main w;
        // 4 is not the default of 1, so a load that fell back to defaults would be noticed.
        child<QSpinBox>(w, "start")->setValue(4);
        QTest::mouseClick(button(w, "Laden"), Qt::LeftButton);
        QCOMPARE(child<QSpinBox>(w, "start")->value(), 4);
        QCOMPARE(status(w), QString("Bereit."));
    }

    void delete_asks_and_selects_the_first() {
        store_templates({{"b", parse_settings("{\"start_no\": 2}")},
                         {"A", parse_settings("{\"start_no\": 3}")},
                         {"c", parse_settings("{\"start_no\": 4}")}});
        Main w;
        // Picks the middle name of A, b, c, so that a later selection of A shows a jump to the
        // first name and not to a neighbour.
        selector(w)->setCurrentText("b");
        const QByteArray before = written();

        // Refusing comes first: the question is asked, but file and selector stay as they are.
        answers->yes = false;
        QTest::mouseClick(button(w, "Löschen"), Qt::LeftButton);
        QCOMPARE(answers->questions, QStringList{"Lumarek|Vorlage „b“ wirklich löschen?"});
        QCOMPARE(written(), before);
        QCOMPARE(names_in(selector(w)), (QStringList{"A", "b", "c"}));

        answers->yes = true;
        // Deleting also writes the form. The file is expected with start number 6 at the top,
        // while the remaining templates keep their own 3 and 4.
        child<QSpinBox>(w, "start")->setValue(6);
        QTest::mouseClick(button(w, "Löschen"), Qt::LeftButton);
        QCOMPARE(names_in(selector(w)), (QStringList{"A", "c"}));
        QCOMPARE(selector(w)->currentText(), QString("A"));
        QCOMPARE(status(w), QString("Vorlage „b“ gelöscht."));
        QCOMPARE(written(), form_members(6, "") +
                                ",\n  \"templates\": {\n    \"A\": {\n      \"start_no\": 3\n"
                                "    },\n    \"c\": {\n      \"start_no\": 4\n    }\n  }\n}");

        // Each deletion selects the first name left and the answer is still yes, so two clicks
        // remove A and then c.
        QTest::mouseClick(button(w, "Löschen"), Qt::LeftButton);
        QTest::mouseClick(button(w, "Löschen"), Qt::LeftButton);
        QCOMPARE(selector(w)->count(), 0);
        // The member "templates" stays as an empty object when the last entry goes.
        QCOMPARE(written(), form_members(6, "") + ",\n  \"templates\": {}\n}");
        QVERIFY(!button(w, "Laden")->isEnabled());
        QVERIFY(!button(w, "Löschen")->isEnabled());
        // With the selector empty there is nothing to ask about.
        answers->questions.clear();
        QTest::mouseClick(button(w, "Löschen"), Qt::LeftButton);
        QVERIFY(answers->questions.isEmpty());
    }

    // Names as users type them are stored and read back exactly.
    void names_survive_exactly() {
        // Between them the names cover characters JSON must escape, umlauts, an emoji outside the
        // 16-bit range, a pair that differs only in case, a name of 10000 characters and a tab
        // inside the text.
        const QStringList names{"Vorlage \"A\" \\ B", "Müller & Söhne – Anlagen",  "Akte 📎 Ärger",
                                "akte 📎 ärger",       QString(10000, QChar(u'ß')), "Tab\tim Namen"};
        write_file(settings_path(), settings_file_text());
        {
            // The inner scope ends this window before the file is examined and a second one reads
            // it.
            Main w;
            for (const QString& name : names) {
                // One answer is added just before the click that asks for it, and the selector
                // must then show that very name.
                answers->texts.push_back(name);
                QTest::mouseClick(button(w, "Speichern…"), Qt::LeftButton);
                QCOMPARE(selector(w)->currentText(), name);
            }
        }
        const QByteArray file = written();
        // Written as UTF-8, not as escapes; the quotation mark and backslash escaped.
        QVERIFY(file.contains("\"Müller & Söhne – Anlagen\": {"));
        QVERIFY(file.contains("\"Vorlage \\\"A\\\" \\\\ B\": {"));
        QVERIFY(file.contains("\"Tab\\tim Namen\": {"));
        // No character may be written as a numeric escape: the tab uses its short form and the
        // emoji stands as UTF-8.
        QVERIFY(!file.contains("\\u"));
        const Settings parsed = Settings::parse(file.toStdString());
        QStringList keys;
        for (const auto& [key, value] : parsed.at("templates").items())
            keys << QString::fromStdString(key);
        // Equal lists mean that the file keeps the order of saving and that the pair differing
        // only in case stayed two entries.
        QCOMPARE(keys, names);

        Main again;
        QStringList listed = names_in(selector(again));
        // The selector sorts, so its order differs from that of saving; equal size plus membership
        // shows that no name was lost, merged or added.
        QCOMPARE(listed.size(), names.size());
        for (const QString& name : names)
            QVERIFY(listed.contains(name));
        // Loading finds each by its exact name, case included.
        selector(again)->setCurrentText("akte 📎 ärger");
        // "Akte 📎 Ärger" is stored too, so a search ignoring case could load the wrong entry; the
        // status text tells which one was taken.
        QTest::mouseClick(button(again, "Laden"), Qt::LeftButton);
        QCOMPARE(status(again), QString("Vorlage „akte 📎 ärger“ geladen."));
    }
};

// Supplies main(). The class is defined in a .cpp file, so moc's output has to be included after
// it.
LUMAREK_GUI_TEST_MAIN(TemplatesTest)
#include "templates_test.moc"
