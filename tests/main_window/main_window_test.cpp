/*
 * Drives the main window through its controls and compares what the rows, labels, signals and
 * settings file then say. A test that needs stored values writes the settings file first, because
 * the window takes them over while it is built; closing the window writes the file again. Controls
 * are found by object name, buttons and menu entries by their German text, so renaming either
 * breaks the lookup here. init() gives each test a fresh folder as the app folder, and it has to
 * run before any window is built. A few tests build only the form, to look at its values and
 * signals without a window.
 */
#include "config/constants.h"
#include "config/form_values.h"
#include "config/paths.h"
#include "config/settings_file.h"
#include "tests/support/build_version.h"
#include "tests/support/gui_test_main.h"
#include "tests/support/settings_file_text.h"
#include "tests/support/test_files.h"
#include "tests/support/unhandled_error_log.h"
#include "tests/support/window_lookup.h"
#include "ui/form/numbering_form.h"
#include "ui/list/attachment_list.h"
#include "ui/list/order_list.h"
#include "ui/widgets/empty_view_text.h"
#include "ui/window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <memory>
#include <stdexcept>
#include <sys/fsuid.h>
#include <unistd.h>

using namespace lumarek;
using namespace lumarek::testing;

namespace {

// Settings are compared as the text the settings file would hold, so a difference in what
// settings_text() writes fails a test, and QCOMPARE can print both sides.
QByteArray text_of(const Settings& s) {
    return QByteArray::fromStdString(settings_text(s));
}

// The step button beside a spin box.
QPushButton* step(const Main& w, const char* field, const char* which) {
    // The search runs from the spin box's parent, as the buttons are not children of the spin box.
    // The names "minusButton" and "plusButton" repeat for each field, so a spin box and its two
    // buttons need a parent of their own; with a shared one, findChild could return another
    // field's button. The result is null if there is no such button.
    return child<QAbstractSpinBox>(w, field)->parentWidget()->findChild<QPushButton*>(which);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, on one object of this class. A
// slot whose name ends in _data supplies the rows for the slot of the same name without that
// ending.
class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Exists only between init() and cleanup(); unhandled() dereferences it without a check, so it
    // may be called only from within a test.
    std::unique_ptr<UnhandledErrorLog> unhandled_log;
    const QStringList& unhandled() const { return unhandled_log->messages; }

    // The very file the window reads and writes, as init() makes this folder the app folder.
    QString settings_path() const { return dir->filePath(SETTINGS); }

    // Has to come before the window is built: a window that is already open does not look at what
    // is written here.
    void store(const Settings& s) { write_file(settings_path(), text_of(s)); }

    // A folder of empty files and sub-folders (names ending in "/"); the listing only
    // looks at names and types.
    QString make_folder(const QStringList& entries) {
        // The folder has the same name on each call, so a second call within a test adds to the
        // first one's entries. listing_filters_and_sorts() relies on this: it fills the folder
        // itself and then calls window_over({}), which removes nothing.
        const QString folder = dir->filePath("pdfs");
        QDir().mkpath(folder);
        for (const QString& entry : entries) {
            // mkpath makes a directory for a name such as "e.pdf/", which gives the listing a
            // folder that is called like a PDF.
            if (entry.endsWith('/'))
                QDir(folder).mkpath(entry);
            else
                write_file(QDir(folder).filePath(entry), {});
        }
        return folder;
    }

    // A window over a folder of the given files, with the given start number.
    std::unique_ptr<Main> window_over(const QStringList& entries, int start_no = 1) {
        // Only these two members are stored; the form takes its defaults for the others.
        Settings s = Settings::object();
        s["folder"] = make_folder(entries).toStdString();
        s["start_no"] = start_no;
        store(s);
        return std::make_unique<Main>();
    }

  private slots:
    // Qt Test calls this before each test function and, for a test with data, before each of its
    // rows, so no row sees the settings or files of the row before.
    void init() {
        // Replacing the pointer deletes the previous test's folder together with its contents.
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        // Must follow the check above and come before any window is built, or the window would
        // work on the settings of another folder.
        redirect_app_dir(dir->path());
        unhandled_log = std::make_unique<UnhandledErrorLog>();
    }
    void cleanup() {
        // Undoes init() in reverse order. The temporary folder itself stays until the next init()
        // replaces it or this object is destroyed.
        unhandled_log.reset();
        redirect_app_dir({});
    }

    void defaults_without_a_file() {
        Main w;
        QCOMPARE(w.windowTitle(), QString("Lumarek"));
        QCOMPARE(child<QLineEdit>(w, "folder")->text(), QString());
        // The user can't type a path here, but setText() from code still works, which
        // first_step_without_a_folder() makes use of.
        QVERIFY(child<QLineEdit>(w, "folder")->isReadOnly());
        QCOMPARE(child<QSpinBox>(w, "start")->value(), 1);
        QCOMPARE(child<QComboBox>(w, "sep")->currentText(), QString("Leerzeichen"));
        QCOMPARE(child<QComboBox>(w, "pos")->currentText(), QString("Unten rechts"));
        QCOMPARE(child<QDoubleSpinBox>(w, "fs")->value(), 10.0);
        QCOMPARE(child<QDoubleSpinBox>(w, "margin_x")->value(), 8.5);
        QCOMPARE(child<QDoubleSpinBox>(w, "margin_y")->value(), 8.5);
        QVERIFY(!child<QCheckBox>(w, "page_numbering")->isChecked());
        QCOMPARE(child<QComboBox>(w, "page_pos")->currentText(), QString("Unten mittig"));
        QCOMPARE(child<QComboBox>(w, "template")->count(), 0);
        QCOMPARE(child<QListWidget>(w, "list")->count(), 0);
        // A QProgressBar without a value stands one below its minimum, so with a minimum of 0 this
        // means that no run has begun.
        QCOMPARE(child<QProgressBar>(w, "progress")->value(), -1);
        QCOMPARE(child<QLabel>(w, "muted")->text(), QString("Bereit."));
        QCOMPARE(child<QPushButton>(w, "accent")->text(), QString("PDFs erstellen"));
        // read_file() gives this text for a file that does not exist: opening a window must not
        // create the settings file, only closing it does, as the lines below check.
        QCOMPARE(read_file(settings_path()), QByteArray("<missing>"));

        w.close();
        QCOMPARE(read_file(settings_path()), settings_file_text());
    }

    void damaged_file_is_replaced() {
        // The text breaks off after a complete member. Its 5 must not be salvaged: the window
        // opens with the default 1, and closing replaces the file with the plain defaults.
        write_file(settings_path(), "{\"start_no\": 5,");
        Main w;
        QCOMPARE(child<QSpinBox>(w, "start")->value(), 1);
        w.close();
        QCOMPARE(read_file(settings_path()), settings_file_text());
    }

    void closing_writes_the_form_as_it_stands() {
        Main w;
        // The page-number fields take input with page numbering off, and are stored.
        child<QSpinBox>(w, "page_start")->setValue(4);
        // Index 1 is the entry "Pro Anhang neu beginnen" that is expected below; the file holds
        // the entry's text and not its index, so reordering the entries means changing this line.
        child<QComboBox>(w, "page_mode")->setCurrentIndex(1);
        child<QLineEdit>(w, "prefix")->setText("Anlage „K“ ");
        w.close();
        const Settings written = parse_settings(read_file(settings_path()));
        QCOMPARE(written["page_start_no"].get<int>(), 4);
        QCOMPARE(written["page_number_mode"].get<std::string>(),
                 std::string("Pro Anhang neu beginnen"));
        QCOMPARE(written["page_numbering"].get<bool>(), false);
        // Looks at the raw text, since parsing would also accept escaped quotation marks. They
        // have to stand in the file as typed, and the blank at the end of the prefix has to be
        // kept.
        QVERIFY(read_file(settings_path()).contains("\"prefix\": \"Anlage „K“ \","));
    }

    void fields_ranges_and_steps() {
        Main w;
        const auto* start = child<QSpinBox>(w, "start");
        const auto* fs = child<QDoubleSpinBox>(w, "fs");
        const auto* margin = child<QDoubleSpinBox>(w, "margin_y");
        // The upper limit to which form_shows_limited_values() expects a stored 1000000 to be cut.
        QCOMPARE(start->maximum(), 999999);
        QVERIFY(start->isAccelerated());
        // The font size is held as a double but shown and entered as a whole number, so 36.0 reads
        // "36".
        QCOMPARE(fs->decimals(), 0);
        QVERIFY(!fs->isAccelerated());
        QCOMPARE(margin->decimals(), 1);
        QCOMPARE(margin->singleStep(), 0.5);
        QCOMPARE(margin->suffix(), QString(" mm"));
        QVERIFY(margin->isAccelerated());
        for (const char* field : {"start", "fs", "margin_x", "margin_y", "page_start"}) {
            QPushButton* minus = step(w, field, "minusButton");
            QPushButton* plus = step(w, field, "plusButton");
            QVERIFY2(minus && plus, field);
            // U+2212 is the typographic minus sign, not the hyphen of the keyboard; the two look
            // alike but do not compare equal.
            QCOMPARE(minus->text(), QString(QChar(0x2212)));
            QCOMPARE(minus->toolTip(), QString("Wert verringern"));
            QCOMPARE(plus->toolTip(), QString("Wert erhöhen"));
            QCOMPARE(minus->size(), QSize(36, 32));
            // Equal minimum and maximum sizes keep a layout from stretching or squeezing the
            // button.
            QCOMPARE(plus->minimumSize(), plus->maximumSize());
            QVERIFY(!plus->autoRepeat());
            QCOMPARE(child<QAbstractSpinBox>(w, field)->buttonSymbols(),
                     QAbstractSpinBox::NoButtons);
        }
    }

    void form_from_settings_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("expect");
        // The path is joined by the compiler from two adjacent literals, so the macro has to
        // expand to a quoted string.
        QFile file(LUMAREK_TEST_DATA "/form_cases.json");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const Settings cases = Settings::parse(file.readAll().toStdString());
        // Each case has a name, the stored settings and the members expected from them. Both
        // objects travel as JSON text, because the columns are byte arrays, and
        // form_from_settings() parses them again.
        for (const Settings& row : cases)
            QTest::newRow(row["case"].get<std::string>().c_str())
                << QByteArray::fromStdString(row["stored"].dump())
                << QByteArray::fromStdString(row["expect"].dump());
    }
    void form_from_settings() {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, expect);
        const Settings s = parse_settings(stored);
        store(s);
        Main w;
        // Taken before the window closes, so that the last check can tell whether closing writes
        // exactly what the form showed.
        const Settings snapshot = w.settings();
        // The window shows what the conversions give, so that the command-line tool and
        // the window agree.
        QCOMPARE(text_of(snapshot), text_of(settings_with(s, form_values(s))));
        // A case names only the members it is about; those it leaves out are covered by the
        // comparison with the conversions above.
        const Settings expected = parse_settings(expect);
        for (const auto& [key, value] : expected.items())
            QCOMPARE(text_of(snapshot[key]), text_of(value));
        w.close();
        QCOMPARE(read_file(settings_path()), text_of(snapshot));
    }

    // Each member reaches its own control and comes back from it: none is crossed with
    // another, whether the form is built with the values or given them later.
    void form_gives_back_its_values() {
        // Members that could be mixed up get different values, such as 7 and 4 for the two start
        // numbers, 12.5 and 3 for the margins, and "Oben links" and "Oben rechts" for the
        // positions, so that a swap shows in the text.
        Options values;
        values.folder = "/akte/Müller";
        values.start_no = 7;
        values.prefix = "Anlage K";
        values.separator = "Zeilenumbruch";
        values.position = "Oben links";
        values.font_size = 14;
        values.margin_x_mm = 12.5;
        values.margin_y_mm = 3;
        values.page_numbering = true;
        values.page_start_no = 4;
        values.page_number_mode = "Pro Anhang neu beginnen";
        values.page_position = "Oben rechts";
        values.merge = true;
        values.court_file_names = true;
        values.attachment_index = true;
        values.check_overlap = false;
        values.shrink_content = true;
        values.recognize_text = true;
        values.reduce_photos = true;
        const QByteArray expected = text_of(settings_with(Settings::object(), values));

        // The first way: the values are handed to the constructor. The second form below starts
        // from the defaults and gets the same values through set_values().
        NumberingForm built(values);
        QCOMPARE(text_of(settings_with(Settings::object(), built.values())), expected);
        NumberingForm filled(form_values(Settings::object()));
        // Attached after the form is built, so it counts only what set_values() sends.
        QSignalSpy start_changes(&filled, &NumberingForm::start_number_changed);
        filled.set_values(values);
        QCOMPARE(text_of(settings_with(Settings::object(), filled.values())), expected);
        // Setting all values at once must announce the new start number exactly one time, with the
        // number itself as the argument.
        QCOMPARE(start_changes.size(), 1);
        QCOMPARE(start_changes[0][0].toInt(), 7);
        QCOMPARE(child<QComboBox>(filled, "page_pos")->currentText(), QString("Oben rechts"));
    }

    // Every control of the form tells of its changes, the two that the window places in
    // its run row too; building the form tells nothing.
    void every_control_reports_a_change_data() {
        QTest::addColumn<QByteArray>("control");
        for (const char* name :
             {"folder", "prefix", "sep", "start", "pos", "fs", "margin_x", "margin_y",
              "page_numbering", "page_start", "page_mode", "page_pos", "merge", "erv_file_names",
              "attachment_index", "check_overlap", "shrink_content", "recognize_text",
              "reduce_photos"})
            QTest::newRow(name) << QByteArray(name);
    }
    void every_control_reports_a_change() {
        QFETCH(QByteArray, control);
        NumberingForm form(form_values(Settings::object()));
        // The spy starts after construction, so the count holds only what the change below causes.
        QSignalSpy changes(&form, &NumberingForm::values_changed);
        QWidget* widget = child<QWidget>(form, control.constData());
        // The control's class decides how it is changed. Each branch moves away from the present
        // value, since Qt's setters signal nothing when the value stays the same: a box at entry 0
        // goes to 1 and any other to 0, and a margin of 8.5 goes to 9.5.
        if (auto* field = qobject_cast<QLineEdit*>(widget))
            field->setText("Anlage");
        else if (auto* box = qobject_cast<QComboBox*>(widget))
            box->setCurrentIndex(box->currentIndex() == 0 ? 1 : 0);
        else if (auto* whole = qobject_cast<QSpinBox*>(widget))
            whole->setValue(whole->value() + 1);
        else if (auto* decimal = qobject_cast<QDoubleSpinBox*>(widget))
            decimal->setValue(decimal->value() + 1);
        else if (auto* check = qobject_cast<QCheckBox*>(widget))
            check->toggle();
        else
            QFAIL("a control of an unknown kind");
        // Exactly one signal: none would leave a change unnoticed, and two would mean that the
        // control is connected twice.
        QCOMPARE(changes.size(), 1);
    }

    void form_shows_limited_values() {
        // Values beyond a range are cut to its end: 1000000 to 999999, 40 to 36 and 80 to 70.
        // margin_x_mm takes precedence over "margin"; the vertical margin has no member of its
        // own, so it comes from "margin", where 30 gives 10.6. The lower-case position still finds
        // its entry.
        store(parse_settings(R"({"start_no": 1000000, "font_size": 40, "margin_x_mm": 80,
                                 "margin": 30, "position": "oben links"})"));
        Main w;
        QCOMPARE(child<QSpinBox>(w, "start")->text(), QString("999999"));
        QCOMPARE(child<QDoubleSpinBox>(w, "fs")->text(), QString("36"));
        // The expected text is formatted with the current locale, since the field shows the
        // decimal mark of that locale: "70,0 mm" or "70.0 mm".
        QCOMPARE(child<QDoubleSpinBox>(w, "margin_x")->text(),
                 QLocale().toString(70.0, 'f', 1) + " mm");
        QCOMPARE(child<QDoubleSpinBox>(w, "margin_y")->text(),
                 QLocale().toString(10.6, 'f', 1) + " mm");
        QCOMPARE(child<QComboBox>(w, "pos")->currentText(), QString("Oben links"));
    }

    void step_buttons_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("which");
        // Whole numbers are held as doubles too, so that one column serves both kinds of spin box;
        // numbers up to 999999 are exact in a double.
        QTest::addColumn<double>("expected");
        QTest::newRow("start at its minimum")
            << QByteArray(R"({"start_no": 0})") << QByteArray("start") << QByteArray("minusButton")
            << 0.0;
        // A click at the end of the range must neither pass it nor wrap round to the other end.
        QTest::newRow("start at its maximum")
            << QByteArray(R"({"start_no": 999999})") << QByteArray("start")
            << QByteArray("plusButton") << 999999.0;
        QTest::newRow("start steps by one")
            << QByteArray(R"({"start_no": 7})") << QByteArray("start") << QByteArray("plusButton")
            << 8.0;
        QTest::newRow("font size at its maximum")
            << QByteArray(R"({"font_size": 36})") << QByteArray("fs") << QByteArray("plusButton")
            << 36.0;
        QTest::newRow("font size at its minimum")
            << QByteArray(R"({"font_size": 6})") << QByteArray("fs") << QByteArray("minusButton")
            << 6.0;
        // A full step would give 69.8 + 0.5 = 70.3, so the click has to stop at 70.
        QTest::newRow("margin up to its maximum")
            << QByteArray(R"({"margin_x_mm": 69.8})") << QByteArray("margin_x")
            << QByteArray("plusButton") << 70.0;
        QTest::newRow("margin at its minimum")
            << QByteArray(R"({"margin_y_mm": 0})") << QByteArray("margin_y")
            << QByteArray("minusButton") << 0.0;
        // Nothing is stored, so the step starts from the default: 8.5 - 0.5 = 8.0.
        QTest::newRow("margin steps by half a millimetre")
            << QByteArray("{}") << QByteArray("margin_y") << QByteArray("minusButton") << 8.0;
        QTest::newRow("page start at its minimum")
            << QByteArray(R"({"page_start_no": 0})") << QByteArray("page_start")
            << QByteArray("minusButton") << 0.0;
    }
    void step_buttons() {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, which);
        QFETCH(double, expected);
        store(parse_settings(stored));
        Main w;
        w.show();
        // The click below is a real mouse event at the button's centre, which needs a window that
        // is shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(step(w, field.constData(), which.constData()), Qt::LeftButton);
        const auto* box = child<QAbstractSpinBox>(w, field.constData());
        // QAbstractSpinBox has no value(), so the cast to the concrete class decides which one is
        // read.
        if (const auto* whole = qobject_cast<const QSpinBox*>(box))
            QCOMPARE(double(whole->value()), expected);
        else
            QCOMPARE(qobject_cast<const QDoubleSpinBox*>(box)->value(), expected);
    }

    // Every menu entry with the key that reaches it, as the menus show it (the cache's
    // size is measured later, as the menu opens).
    void menus_and_their_keys() {
        Main w;
        QStringList menus;
        for (const QAction* menu : w.menuBar()->actions()) {
            QStringList entries;
            for (const QAction* action : menu->menu()->actions()) {
                QString entry = action->isSeparator() ? QString("--") : action->text();
                // An action can have several keys, and each is added in its order, the first being
                // the one a menu displays. An entry without keys shows its bare text. toString()
                // writes the portable names, so this gives "Ctrl" even where the window itself
                // reads "Strg".
                for (const QKeySequence& key : action->shortcuts())
                    entry += " [" + key.toString() + "]";
                entries << entry;
            }
            menus << menu->text() + ": " + entries.join(", ");
        }
        // Return and Enter are two keys in Qt, the second being the one on the number pad, so the
        // run action lists both.
        QCOMPARE(menus, (QStringList{
                            "Datei: Ordner auswählen… [Ctrl+O], Ordner neu einlesen [F5], --, "
                            "PDFs erstellen [Ctrl+Return] [Ctrl+Enter], Letztes Ergebnis "
                            "anzeigen, --, Beenden [Ctrl+Q]",
                            "Bearbeiten: Rückgängig [Ctrl+Z], Wiederholen [Ctrl+Y] [Ctrl+Shift+Z]",
                            "Hilfe: Nach Updates suchen…, --, Fehlerbericht senden…, "
                            "Fehlerberichte automatisch senden, Zwischenspeicher leeren, --, "
                            "Über Lumarek"}));
    }

    // The switch for automatic reports is on without a stored value and is stored as the
    // user sets it.
    void automatic_reports_switch_is_kept() {
        // Returns the switch itself, not its state. It is found by its text, and as qFatal() ends
        // the program, the lambda needs no return value after the loop.
        auto checked = [](const Main& w) {
            for (QAction* action : w.findChildren<QAction*>())
                if (action->text() == "Fehlerberichte automatisch senden")
                    return action;
            qFatal("no switch for automatic reports");
        };
        {
            // This window is destroyed at the end of the block, so the second one can know the
            // setting only from the file.
            Main w;
            QAction* automatic = checked(w);
            QVERIFY(automatic->isCheckable() && automatic->isChecked());
            automatic->setChecked(false);
            // Read while the window is still open: the switch is stored as soon as it is changed
            // and does not wait for the window to close.
            QCOMPARE(parse_settings(read_file(settings_path()))["send_error_reports"].get<bool>(),
                     false);
        }
        Main w;
        QVERIFY(!checked(w)->isChecked());
    }

    // The window's keys reach their actions wherever the focus is in the window.
    void keys_reach_the_actions() {
        auto w = window_over({"a.pdf", "b.pdf"});
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Written after the window has listed the folder, so only a new listing by F5 can bring up
        // a third row.
        write_file(QDir(dir->filePath("pdfs")).filePath("c.pdf"), {});
        child<QListWidget>(*w, "list")->setFocus();
        QTest::keyClick(w.get(), Qt::Key_F5);
        QCOMPARE(rows(*w), (QStringList{"1:   a.pdf", "2:   b.pdf", "3:   c.pdf"}));
        QTest::keyClick(w.get(), Qt::Key_Q, Qt::ControlModifier);
        // The window is closed but still exists, because the unique_ptr owns it. It must not
        // delete itself on closing, or this call and the pointer's destructor would touch a dead
        // object.
        QVERIFY(!w->isVisible());
    }

    void about_box() {
        Main w;
        QString title, text;
        // show_about() returns only when the box is closed, so the timer has to be set before the
        // call. It fires inside the box's own event loop, copies the texts out and accepts the
        // box; without accept() the test would hang.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            box->accept();
        });
        w.show_about();
        QCOMPARE(title, QString("Über Lumarek"));
        QVERIFY2(text.startsWith("<b>Lumarek</b><br>Version " + build_version() +
                                 "<br><br>PDFs mit Kopf- oder Fußzeilen nummerieren.<br><br>"),
                 qPrintable(text));
        QVERIFY(!text.endsWith("<br><br>"));
        for (const char* licence :
             {"AGPL-3.0-or-later", "Qt (LGPL-3)", "MuPDF (AGPL-3)", "nlohmann/json (MIT)",
              "ICU (Unicode-Lizenz)", "libcurl (curl-Lizenz)"})
            QVERIFY2(text.contains(licence), licence);
        // The box shows HTML, so the path is expected in its escaped form; a folder name with "&"
        // would otherwise not match.
        QVERIFY2(text.endsWith("Einstellungen und Fehlerprotokoll: " + app_dir().toHtmlEscaped()),
                 qPrintable(text));
    }

    void unknown_members_stay_in_place() {
        // Mixes members the program knows with others it does not, plus "error_url" and "margin",
        // which are both gone after a save.
        const QByteArray stored = "{\n  \"zuerst\": [\n    1,\n    \"zwei\"\n  ],\n"
                                  "  \"start_no\": 3,\n  \"error_url\": \"x\",\n"
                                  "  \"dazwischen\": {\n    \"tief\": null\n  },\n"
                                  "  \"margin\": 30,\n  \"prefix\": \"Anlage K\",\n"
                                  "  \"zuletzt\": 2.5\n}";
        write_file(settings_path(), stored);
        QByteArray first;
        // The first round may convert the file. The later ones start from its result and have to
        // write the same bytes, so repeated opening and closing does not make the file drift.
        for (int round = 0; round < 3; ++round) {
            Main w;
            w.close();
            const QByteArray written = read_file(settings_path());
            if (round == 0)
                first = written;
            QCOMPARE(written, first);
        }
        // Known and unknown members keep their places, with "dazwischen" moving up only because
        // "error_url" before it is dropped. Members that the file did not have follow after the
        // last stored one, beginning with "folder".
        QVERIFY(first.startsWith("{\n  \"zuerst\": [\n    1,\n    \"zwei\"\n  ],\n"
                                 "  \"start_no\": 3,\n  \"dazwischen\": {\n    \"tief\": null\n"
                                 "  },\n  \"prefix\": \"Anlage K\",\n  \"zuletzt\": 2.5,\n"
                                 "  \"folder\": \"\",\n"));
        QVERIFY(first.contains("\"margin_x_mm\": 10.6,"));
        QVERIFY(!first.contains("\"margin\":"));
        QVERIFY(!first.contains("error_url"));
    }

    void listing_filters_and_sorts() {
        // The ending counts in any case of letters, and a hidden file is listed as well. "pdf"
        // without a dot, the text file and the folder "e.pdf" are left out.
        const QString folder =
            make_folder({"b.pdf", "A.PDF", "c.Pdf", "d.txt", "e.pdf/", ".versteckt.pdf",
                         "Anhang 10.pdf", "Anhang 2.pdf", "pdf"});
        // A link is judged by its target: the one to a file is listed, while the one to a folder
        // and the one to a missing file are not.
        QVERIFY(QFile::link(QDir(folder).filePath("b.pdf"), QDir(folder).filePath("verweis.pdf")));
        QVERIFY(QFile::link(QDir(folder).filePath("e.pdf"), QDir(folder).filePath("ordner.pdf")));
        QVERIFY(QFile::link(QDir(folder).filePath("fehlt"), QDir(folder).filePath("tot.pdf")));
        auto w = window_over({});
        // Names sort without regard to case and by the value of their numbers: "A.PDF" stands
        // before "b.pdf", and "Anhang 2" before "Anhang 10".
        QCOMPARE(rows(*w), (QStringList{"1:   .versteckt.pdf", "2:   A.PDF", "3:   Anhang 2.pdf",
                                        "4:   Anhang 10.pdf", "5:   b.pdf", "6:   c.Pdf",
                                        "7:   verweis.pdf"}));
        QCOMPARE(child<QLabel>(*w, "muted")->text(), QString("7 PDF-Dateien gefunden."));
        // A new listing makes no row current, so the move buttons have nothing to act on until the
        // user picks a row.
        QCOMPARE(child<QListWidget>(*w, "list")->currentRow(), -1);
    }

    void empty_folder_and_one_file() {
        auto w = window_over({"notiz.txt"});
        QCOMPARE(rows(*w), QStringList());
        QCOMPARE(child<QLabel>(*w, "muted")->text(), QString("0 PDF-Dateien gefunden."));
        write_file(dir->filePath("pdfs/eins.pdf"), {});
        w->load_files();
        QCOMPARE(child<QLabel>(*w, "muted")->text(), QString("1 PDF-Dateien gefunden."));
    }

    void renumbering_follows_the_start_number() {
        auto w = window_over({"a.pdf", "b.pdf", "c.pdf"}, 5);
        QCOMPARE(rows(*w), (QStringList{"5:   a.pdf", "6:   b.pdf", "7:   c.pdf"}));
        // Each row shows the start number plus its index, so 5, 6, 7 become 0, 1, 2 without a new
        // listing; 0 is a valid start.
        child<QSpinBox>(*w, "start")->setValue(0);
        QCOMPARE(rows(*w), (QStringList{"0:   a.pdf", "1:   b.pdf", "2:   c.pdf"}));
    }

    void move_buttons() {
        auto w = window_over({"a.pdf", "b.pdf", "c.pdf"});
        auto* list = child<QListWidget>(*w, "list");
        QPushButton* up = button(*w, "Nach oben");
        QPushButton* down = button(*w, "Nach unten");
        QSignalSpy order_changes(w->findChild<AttachmentList*>(), &AttachmentList::order_changed);

        // No row is current yet, so the click must change nothing and report nothing.
        up->click();
        QCOMPARE(rows(*w), (QStringList{"1:   a.pdf", "2:   b.pdf", "3:   c.pdf"}));
        QCOMPARE(order_changes.size(), 0);

        list->setCurrentRow(2);
        up->click();
        QCOMPARE(rows(*w), (QStringList{"1:   a.pdf", "2:   c.pdf", "3:   b.pdf"}));
        // The current row goes along with the moved file, which lets a second click carry the same
        // file further.
        QCOMPARE(list->currentRow(), 1);
        up->click();
        QCOMPARE(rows(*w), (QStringList{"1:   c.pdf", "2:   a.pdf", "3:   b.pdf"}));
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(order_changes.size(), 2);
        // The file is at the top already: the order and the number of reports have to stay as they
        // are. The click on the last row below checks the other end.
        up->click();
        QCOMPARE(rows(*w), (QStringList{"1:   c.pdf", "2:   a.pdf", "3:   b.pdf"}));
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(order_changes.size(), 2);

        list->setCurrentRow(2);
        down->click();
        QCOMPARE(rows(*w), (QStringList{"1:   c.pdf", "2:   a.pdf", "3:   b.pdf"}));
        list->setCurrentRow(1);
        down->click();
        QCOMPARE(rows(*w), (QStringList{"1:   c.pdf", "2:   b.pdf", "3:   a.pdf"}));
        QCOMPARE(list->currentRow(), 2);

        button(*w, "Neu sortieren")->click();
        QCOMPARE(rows(*w), (QStringList{"1:   a.pdf", "2:   b.pdf", "3:   c.pdf"}));
        QCOMPARE(list->currentRow(), -1);
        // Two moves up, one move down and one sort make four; the clicks that moved nothing are
        // not counted.
        QCOMPARE(order_changes.size(), 4);
        // Sorting a sorted list and changing the start number both leave the order alone, so the
        // count stays at 4.
        button(*w, "Neu sortieren")->click();
        child<QSpinBox>(*w, "start")->setValue(3);
        QCOMPARE(order_changes.size(), 4);
    }

    // A row dropped on the lower half of a row goes below it, on the upper half above it,
    // below the last row to the end; whatever the row's text begins with, the order holds
    // the file names.
    void drop_goes_where_the_mouse_is() {
        // Two of the names begin like a row's own number and spacing. Code that recovered a name
        // by cutting off the front of the row's text would damage them.
        auto w = window_over({"a.pdf", "b.pdf", "12: Vertrag.pdf", "  eingerückt.pdf"}, 3);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(rows(*w), (QStringList{"3:   12: Vertrag.pdf", "4:     eingerückt.pdf",
                                        "5:   a.pdf", "6:   b.pdf"}));
        auto* list = child<OrderList>(*w, "list");
        QSignalSpy order_changes(w->findChild<AttachmentList*>(), &AttachmentList::order_changed);
        // Where the list puts a row dropped at a point of another row, and what the move
        // does to the order.
        auto drop = [&](int from, int onto, double where) {
            // Skips the drag itself: the point lies at the given fraction of the target row's
            // height, drop_place() turns it into a place in the list, and the signal reports the
            // move as a drop would.
            const QRect target = list->visualItemRect(list->item(onto));
            const QPoint at(target.center().x(), target.top() + int(target.height() * where));
            emit list->row_dropped(from, list->drop_place(at));
        };
        // "b.pdf" at index 3 lands below index 1 and so becomes the third row.
        drop(3, 1, 0.8); // below the second row
        QCOMPARE(rows(*w), (QStringList{"3:   12: Vertrag.pdf", "4:     eingerückt.pdf",
                                        "5:   b.pdf", "6:   a.pdf"}));
        QCOMPARE(order_changes.size(), 1);
        // The place above "a.pdf" is counted while the dragged row is still in the list. Once row
        // 0 is taken out, the others move up by one and the file ends at index 2, not 3.
        drop(0, 3, 0.2); // above the last row
        QCOMPARE(rows(*w), (QStringList{"3:     eingerückt.pdf", "4:   b.pdf",
                                        "5:   12: Vertrag.pdf", "6:   a.pdf"}));
        drop(0, 0, 0.9); // onto itself: no change
        QCOMPARE(order_changes.size(), 2);
        // The order itself was taken over, not only the texts.
        child<QSpinBox>(*w, "start")->setValue(1);
        QCOMPARE(rows(*w), (QStringList{"1:     eingerückt.pdf", "2:   b.pdf",
                                        "3:   12: Vertrag.pdf", "4:   a.pdf"}));
        // Lets a drag scroll the list at its edges, so that rows out of view can be reached.
        QVERIFY(list->hasAutoScroll());
    }

    // Moves, drops and a new sort are taken back one by one and done again; a new listing
    // starts a new history.
    void order_changes_are_undone_and_redone() {
        auto w = window_over({"a.pdf", "b.pdf", "c.pdf"});
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto* list = child<QListWidget>(*w, "list");
        list->setFocus();
        const QStringList sorted{"1:   a.pdf", "2:   b.pdf", "3:   c.pdf"};
        list->setCurrentRow(2);
        // Two clicks, two steps: "c.pdf" goes from index 2 to 1 and then to 0. The second undo
        // below has to stop at the order between them.
        button(*w, "Nach oben")->click();
        button(*w, "Nach oben")->click();
        const QStringList moved{"1:   c.pdf", "2:   a.pdf", "3:   b.pdf"};
        QCOMPARE(rows(*w), moved);
        button(*w, "Neu sortieren")->click();
        QCOMPARE(rows(*w), sorted);
        QVERIFY(button(*w, "Neu sortieren")->toolTip().contains("Strg+Z"));

        QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(rows(*w), moved);
        QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(rows(*w), (QStringList{"1:   a.pdf", "2:   c.pdf", "3:   b.pdf"}));
        QTest::keyClick(w.get(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(rows(*w), moved);
        QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(rows(*w), sorted);
        // A sort that changes nothing is no step of its own.
        button(*w, "Neu sortieren")->click();
        // If the idle sort had been recorded, this undo would use up that empty step and leave the
        // rows sorted.
        QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(rows(*w), moved);

        // Lists the folder while the moved order is showing, so the rows go back to the sorted
        // order; the undo after it must find no earlier step to return to.
        w->load_files();
        QCOMPARE(rows(*w), sorted);
        QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(rows(*w), sorted);
    }

    // Entf takes out the row clicked with the mouse as well as the one reached with the
    // keys, and the next file takes the current row's place.
    void entf_takes_out_the_current_row_and_keeps_its_place() {
        auto w = window_over({"a.pdf", "b.pdf", "c.pdf", "d.pdf", "e.pdf", "f.pdf", "g.pdf"});
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto* list = child<QListWidget>(*w, "list");
        // Sends the key to the widget that has the focus and not to the list directly, so the test
        // also shows that a click on a row gives the focus to a place where Entf works.
        const auto press = [](Qt::Key key) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            QTest::keyClick(focus, key);
        };
        // An item view gets its mouse events through its viewport, and visualItemRect() gives
        // positions in the viewport's coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(2)).center());
        press(Qt::Key_Delete);
        QCOMPARE(rows(*w), (QStringList{"1:   a.pdf", "2:   b.pdf", "3:   d.pdf", "4:   e.pdf",
                                        "5:   f.pdf", "6:   g.pdf"}));
        // "d.pdf" has moved up into the place of "c.pdf". Two steps down from index 2 then reach
        // index 4, which is "f.pdf".
        QCOMPARE(list->currentRow(), 2);
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        press(Qt::Key_Delete);
        QCOMPARE(rows(*w), (QStringList{"1:   a.pdf", "2:   b.pdf", "3:   d.pdf", "4:   e.pdf",
                                        "5:   g.pdf"}));
        QCOMPARE(list->currentRow(), 4);
        // The last row taken out leaves the new last row current.
        press(Qt::Key_Delete);
        QCOMPARE(rows(*w), (QStringList{"1:   a.pdf", "2:   b.pdf", "3:   d.pdf", "4:   e.pdf"}));
        QCOMPARE(list->currentRow(), 3);
    }

    // A long name never makes the list scroll sideways: it is elided, its row's button
    // stays in view and the tool tip gives the whole name.
    void long_name_keeps_the_button_in_view() {
        const QString long_name =
            QString("Übergabeprotokoll der Wohnung Musterstraße 12 mit Zählerständen, "
                    "Schlüsselliste und Mängelliste vom 3. März.pdf");
        QCOMPARE(long_name.size(), 111);
        auto w = window_over({long_name, "b.pdf"});
        // Narrow enough for the name not to fit; the check of the text width below makes sure of
        // it, since otherwise the test would prove nothing.
        w->resize(900, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto* list = child<QListWidget>(*w, "list");
        list->setCurrentRow(1);
        // The button belongs to the current row and may only appear once the event loop has run,
        // so this waits for it.
        QTRY_VERIFY(list->itemWidget(list->item(1)));
        QVERIFY(list->viewport()->width() <
                list->fontMetrics().horizontalAdvance(list->item(1)->text()));
        // A scroll bar whose maximum is 0 has nowhere to scroll to.
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
        // The row's widget is a child of the viewport, so its geometry and the viewport's rect
        // share the same coordinates.
        QVERIFY(list->viewport()->rect().contains(list->itemWidget(list->item(1))->geometry()));
        const QPoint at = list->visualItemRect(list->item(1)).center();
        // The event that Qt sends when the mouse rests on a widget, with the position given both
        // within the viewport and on the screen.
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &help);
        QTRY_VERIFY(QToolTip::text().startsWith("2:   " + long_name));
    }

    void failed_listing_keeps_the_list() {
        auto w = window_over({"a.pdf", "b.pdf"});
        QVERIFY(QDir(dir->filePath("pdfs")).removeRecursively());
        // Here the error goes on to the caller. The rows and the count must survive it, so the old
        // list may be given up only after the folder has been read.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, w->load_files());
        QCOMPARE(rows(*w), (QStringList{"1:   a.pdf", "2:   b.pdf"}));
        QCOMPARE(child<QLabel>(*w, "muted")->text(), QString("2 PDF-Dateien gefunden."));
    }

    void vanished_folder_at_start() {
        Settings s = Settings::object();
        s["folder"] = dir->filePath("weg").toStdString();
        store(s);
        // A stored folder that no longer exists is no error at start: the window opens with an
        // empty list, keeps the path in its field and reports nothing.
        Main w;
        QCOMPARE(child<QLineEdit>(w, "folder")->text(), dir->filePath("weg"));
        QCOMPARE(rows(w), QStringList());
        QCOMPARE(child<QLabel>(w, "muted")->text(), QString("Bereit."));
        QVERIFY(unhandled().isEmpty());
    }

    void unreadable_folder_at_start() {
        const QString folder = make_folder({"a.pdf"});
        Settings s = Settings::object();
        s["folder"] = folder.toStdString();
        store(s);
        // A temporary folder is open to its owner alone. The unprivileged user has to get through
        // it, so that what fails is reading the inner folder and not reaching it.
        QVERIFY(QFile::setPermissions(
            dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                             QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        QVERIFY(QFile::setPermissions(folder, {}));
        // Root reads every folder: check as an unprivileged user instead.
        const bool root = geteuid() == 0;
        // setfsuid() returns the previous identity and never an error. The second call passes an
        // invalid id, which changes nothing, and its result shows whether the first one took
        // effect.
        if (root && (setfsuid(65534), setfsuid(uid_t(-1)) != 65534))
            QSKIP("cannot take an unprivileged file-system identity");
        // From here until the rights are given back, nothing may leave the function: an exception
        // is swallowed and leaves the pointer null, which is checked only after the identity and
        // the permissions are restored.
        std::unique_ptr<Main> w;
        try {
            w = std::make_unique<Main>();
        } catch (...) {
        }
        if (root)
            setfsuid(0);
        // Without its rights back, the folder could not be emptied and removed with the temporary
        // folder.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QVERIFY(w);
        QCOMPARE(child<QLineEdit>(*w, "folder")->text(), folder);
        QCOMPARE(rows(*w), QStringList());
        QCOMPARE(child<QLabel>(*w, "muted")->text(), QString("Bereit."));
        // Unlike a folder that is gone, one that can't be read is reported, once and with its
        // path, and the window still opens.
        QCOMPARE(unhandled().size(), 1);
        QVERIFY2(unhandled()[0].contains(folder), qPrintable(unhandled()[0]));
    }

    void error_in_an_event_handler_is_caught() {
        // A queued call is dispatched as an event, like every handler of the window.
        QMetaObject::invokeMethod(
            this, [] { throw std::runtime_error("Absichtlicher Fehler"); }, Qt::QueuedConnection);
        // Queued calls to one object run in the order they were posted, so when this is true the
        // throwing call has already run and the event loop has gone on after it.
        bool went_on = false;
        QMetaObject::invokeMethod(
            this, [&] { went_on = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(went_on);
        QCOMPARE(unhandled(), QStringList{"Absichtlicher Fehler"});
    }

    void preview_dock_takes_its_share() {
        Main w;
        w.resize(1480, 860);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* dock = child<QDockWidget>(w, "previewDock");
        QCOMPARE(dock->windowTitle(), QString("PDF-Vorschau"));
        QCOMPARE(dock->features(), QDockWidget::NoDockWidgetFeatures);
        QCOMPARE(w.dockWidgetArea(dock), Qt::RightDockWidgetArea);
        QTRY_COMPARE(dock->width(), 488); // a third
        w.resize(1100, 700);
        // A third of 1100 would be about 367, so the minimum width decides here. The layout
        // follows a resize only through the event loop, hence the waiting comparison.
        QTRY_COMPARE(dock->width(), 430); // its minimum
    }

    // Without a folder, choosing one is the first step: its button wears the accent and has
    // the focus, and the empty list says what to do; once a folder is listed, "PDFs
    // erstellen" has the accent again.
    void first_step_without_a_folder() {
        save_settings(Settings::object());
        Main w;
        w.show();
        // Waits for the window to be active and not merely exposed, since hasFocus() is true only
        // for a widget in the active window.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* choose = child<QPushButton>(w, "choose_folder");
        auto* run = child<QPushButton>(w, "accent");
        QCOMPARE(choose->property("lead").toBool(), true);
        QCOMPARE(run->property("lead").toBool(), false);
        QVERIFY(choose->hasFocus());
        // Checks that the property shows in the button's look and is not merely set.
        QCOMPARE(choose->palette().color(QPalette::ButtonText), QColor(Qt::white));
        QCOMPARE(w.findChild<EmptyViewText*>()->text(),
                 QString("Ordner mit den Anlagen wählen (Strg+O)"));

        QTemporaryDir folder;
        write_file(QDir(folder.path()).filePath("a.pdf"), {});
        // Stands in for the folder dialog: load_files() lists the folder named in this field.
        child<QLineEdit>(w, "folder")->setText(folder.path());
        w.load_files();
        QCOMPARE(choose->property("lead").toBool(), false);
        QCOMPARE(run->property("lead").toBool(), true);
    }
};

// Supplies the program's main function for this class. As the class is declared in a .cpp file,
// its moc code has to be included here, below the declaration.
LUMAREK_GUI_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
