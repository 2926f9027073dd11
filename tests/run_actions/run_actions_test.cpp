/*
 * Drives the main window through numbering runs with simulated clicks, typing and dialog answers,
 * then compares what the user is told with what lands on disk. A test fills a source folder in a
 * fresh temporary directory, saves settings that point to it, builds the window over them and runs
 * it to the end while the event loop turns. The scripted answers must be set before the run or
 * dialog that asks for them, since the recorded prompts are read only afterwards. Copies are read
 * back with poppler and qpdf, and some tests compare them with those of the command line tool on
 * the same folder.
 */
#include "config/constants.h"
#include "config/paths.h"
#include "config/settings_file.h"
#include "engine/run/file_facts.h"
#include "engine/run/filing_hints.h"
#include "engine/run/hint_sentences.h"
#include "services/api.h"
#include "services/error_reporter.h"
#include "tests/engine/readback.h"
#include "tests/support/answering_prompts.h"
#include "tests/support/test_files.h"
#include "tests/support/unhandled_error_log.h"
#include "tests/support/window_lookup.h"
#include "ui/dialogs/folder_dialog.h"
#include "ui/preview/preview_pane.h"
#include "ui/run/run_controller.h"
#include "ui/run/worker.h"
#include "ui/sources/pdf_marks.h"
#include "ui/window/main_window.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace lumarek;
using namespace lumarek::testing;

namespace {

// Runs `answer` on the folder dialog once `choose` has opened it.
void when_dialog_opens(std::function<void(FolderDialog*)> answer) {
    // The timer fires only when an event loop turns, here the dialog's own, so this must be called
    // before `choose`, which blocks until the dialog closes. The lambda takes `answer` by value
    // because the parameter is gone by then.
    QTimer::singleShot(0, [answer] {
        // The cast gives null both when no modal widget is open and when another kind of dialog
        // is.
        auto* dialog = qobject_cast<FolderDialog*>(QApplication::activeModalWidget());
        // Ends the whole program on purpose: a failed QVERIFY would merely leave this lambda, and
        // an unexpected dialog would go on blocking the test.
        if (!dialog)
            qFatal("the folder dialog did not open");
        // `answer` has to close the dialog, by accepting or rejecting it, or the call to `choose`
        // does not return.
        answer(dialog);
    });
}

// The bytes of the stream that holds the page's labels: the last of its content streams.
QByteArray label_stream(const QString& pdf, int page) {
    // qpdf lists the page's content streams as object references in drawing order. `page` counts
    // from 0.
    const QJsonObject json =
        QJsonDocument::fromJson(run_tool("qpdf", {"--json=2", "--json-key=pages", pdf}).out)
            .object();
    // A page drawn by several streams has several entries; the labels come last because they are
    // added after the page's own content.
    const QJsonArray contents = json["pages"][page]["contents"].toArray();
    // A reference reads like "12 0 R", and its first part, "12", is the object number that
    // --show-object takes.
    const QString stream = contents.last().toString().section(' ', 0, 0);
    // The stream is printed with its filters undone, so the bytes compared are the drawing
    // operators and not their compressed form.
    return run_tool("qpdf", {"--show-object=" + stream, "--filtered-stream-data", pdf}).out;
}

// A run's result in /akte with these failed files ("NAME: message") and hints.
BatchResult result_of(const QStringList& errors, const Hints& hints) {
    // The aggregate is filled by position with `hints` as the fourth value, so a member added
    // ahead of it in BatchResult would shift what follows.
    BatchResult result{"/akte/PDF_Ausgabe", {}, {}, hints, false, false, {}, {}, {}};
    for (const QString& line : errors) {
        // The line is cut at its first ": ", so a message may hold further colons. "a.pdf: kaputt"
        // has it at 5, which gives the name "a.pdf" and, from 7 on, the message "kaputt".
        const qsizetype colon = line.indexOf(": ");
        // The last value is the list's size before this entry joins it, so the failed files are
        // numbered 0, 1, 2 in the order given.
        result.files.push_back({line.left(colon), FileOutcome::Failed, ErrorKind::Damaged,
                                line.mid(colon + 2), int(result.files.size())});
    }
    return result;
}

} // namespace

// Qt Test calls the private slots: a slot ending in _data supplies the rows for the test of the
// same name, and init and cleanup enclose each row. QVERIFY and QCOMPARE return from the function
// they stand in, so a failure inside a helper such as run_to_the_end ends the helper, and the
// calling test goes on to its next line.
class RunActionsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // Holds the scripted answers (`yes`, `choice_answers`, `passwords`) and the texts of the
    // prompts shown. It is made anew for each test, so the counts start at zero; a test with two
    // runs clears the lists it wants to count separately.
    std::unique_ptr<AnsweringPrompts> answers;
    // Collects errors that reach the application without being handled. Tests read `messages` to
    // tell a failure that was reported in a box from one that escaped.
    std::unique_ptr<UnhandledErrorLog> unhandled;

    // Joins the name to the temporary directory without creating anything, so it also serves for
    // paths that are meant not to exist.
    QString path(const QString& name) const { return dir->filePath(name); }
    // Lies in the directory that init names as the app directory. Tests delete this file and look
    // for it again to learn whether the window has written its settings.
    QString settings_path() const { return path(QStringLiteral("app/") + SETTINGS); }

    // A folder of one-page PDFs named after `names`; names in `broken` hold no PDF.
    QString make_folder(const QString& name, const QStringList& names,
                        const QStringList& broken = {}) {
        // `name` may be nested, as in "akte/PDF_Ausgabe": mkpath makes the missing parents and
        // accepts a folder that is already there.
        const QString folder = path(name);
        QDir().mkpath(folder);
        for (const QString& file : names) {
            const QString target = QDir(folder).filePath(file);
            // A readable file carries its own base name as page text, so a copy read back shows
            // both its source and its number: c.pdf as the third file with the prefix "Anlage"
            // reads "c Anlage 3". baseName stops at the first dot.
            if (broken.contains(file))
                write_file(target, "kein PDF");
            else
                write_fixture(target, one_page(text_page(QFileInfo(file).baseName())));
        }
        return folder;
    }

    // Builds a window that opens with `folder` already listed. The settings are taken by value, so
    // a test can pass just the keys that matter to it and the folder is added to the copy.
    std::unique_ptr<Main> window_over(const QString& folder, Settings s = Settings::object(),
                                      ErrorReporter* reporter = nullptr) {
        // Replaces any folder in the given settings; the path is stored as UTF-8, which the JSON
        // needs.
        s["folder"] = folder.toStdString();
        // Saved before the window exists, because the window takes its folder and form values from
        // the settings while it is constructed.
        save_settings(s);
        return std::make_unique<Main>(reporter);
    }

    // Clicks "PDFs erstellen" and waits for the run's end.
    void run_to_the_end(Main& w) {
        // The button is found by its object name "accent", which the style sheet uses as well, so
        // renaming it affects these tests.
        auto* run = child<QPushButton>(w, "accent");
        QTest::mouseClick(run, Qt::LeftButton);
        // The button is disabled as soon as a run starts and enabled again at its end, so its
        // state marks the end of the run. A run that is refused or cancelled in a question enables
        // it too. The wait turns the event loop, which delivers the worker's results and lets the
        // prompts be answered.
        QTRY_VERIFY_WITH_TIMEOUT(run->isEnabled(), 60000);
    }

  private slots:
    void initTestCase() {
        // A skip here skips the whole class, since nearly every result is judged by reading the
        // copies back.
        if (!readers_available())
            QSKIP("poppler-utils and qpdf are needed to read files back");
    }
    // The order counts: the directory must exist before the app directory is pointed into it, and
    // both must be in place before a test builds its window.
    void init() {
        // Assigning the new directory destroys the one of the previous test and removes its files,
        // which is why cleanup leaves `dir` alone.
        dir = std::make_unique<QTemporaryDir>();
        QDir().mkpath(path("app"));
        // Keeps the tests away from the settings of the person running them and gives each test an
        // empty start.
        redirect_app_dir(path("app"));
        answers = std::make_unique<AnsweringPrompts>();
        unhandled = std::make_unique<UnhandledErrorLog>();
    }
    // Runs after failed tests as well. Windows are locals of the tests, so they are gone before
    // the prompts and the error log are released.
    void cleanup() {
        answers.reset();
        unhandled.reset();
        // Pairs with the redirection in init, so that no test inherits a path into a directory
        // about to be removed.
        redirect_app_dir({});
    }

    void empty_list_only_warns() {
        Main w;
        QTest::mouseClick(child<QPushButton>(w, "accent"), Qt::LeftButton);
        // A recorded prompt is the box title and its text joined by "|". Comparing the whole list
        // also proves that there was exactly one warning.
        QCOMPARE(answers->warnings,
                 QStringList("Lumarek|Bitte zuerst einen Ordner mit PDFs auswählen."));
        // A refused run must not save the form; the settings are written once a run really starts.
        QVERIFY(!QFile::exists(settings_path()));
        // A QProgressBar with minimum 0 holds -1 while it is empty; 0 would mean a run that has
        // handled nothing yet.
        QCOMPARE(child<QProgressBar>(w, "progress")->value(), -1);
        QVERIFY(child<QPushButton>(w, "accent")->isEnabled());
    }

    void run_with_a_failing_file_lists_and_logs_its_error() {
        // Declared ahead of the window, so it is destroyed after it and the pointer the window
        // received stays valid to the end.
        ErrorReporter reporter(path("error.log"));
        redirect_api_base_url("http://127.0.0.1:1"); // logged, not sent
        auto w = window_over(make_folder("src", {"a.pdf", "b.pdf", "c.pdf"}, {"b.pdf"}),
                             Settings::object(), &reporter);
        auto* progress = child<QProgressBar>(*w, "progress");
        // Gathers the value changes in order, so that a skipped or repeated step shows, which the
        // final value alone would hide.
        QList<int> values;
        connect(progress, &QProgressBar::valueChanged, [&](int v) { values << v; });
        child<QLineEdit>(*w, "prefix")->setText("Anlage");
        // Deleted after the prefix was entered: whatever load_settings finds below was therefore
        // written by the run and not by window_over.
        QFile::remove(settings_path());

        // No answer is scripted for the question about b.pdf, and the run keeps the file: three
        // files are handled and c.pdf becomes number 3, not 2.
        run_to_the_end(*w);
        QCOMPARE(progress->maximum(), 3);
        // 0 comes from the start of the run, then one step per handled file, with the failed b.pdf
        // counted like the others.
        QCOMPARE(values, (QList<int>{0, 1, 2, 3}));
        QCOMPARE(child<QLabel>(*w, "muted")->text(), QString("Bearbeitet: c.pdf"));
        QCOMPARE(answers->criticals.size(), 1);
        QVERIFY(answers->criticals[0].startsWith(
            "Lumarek|Einige Dateien konnten nicht verarbeitet werden:\n\nb.pdf: "));
        // Two line breaks mean the heading, a blank line and a single error line, so nothing else
        // was added to the box.
        QCOMPARE(answers->criticals[0].count('\n'), 2);
        // A file that fails keeps its number in this mode. b.pdf was second, so label 2 is missing
        // between "Anlage 1" and "Anlage 3".
        QCOMPARE(answers->critical_summaries,
                 QStringList("2 von 3 Dateien wurden nummeriert und in „" +
                             path("src/PDF_Ausgabe") + "“ gespeichert.\nAnlage 2 fehlt."));
        QVERIFY(answers->critical_details[0].startsWith("Fehler:\nb.pdf: "));
        // With failures the error box takes the place of the question about opening the output
        // folder.
        QVERIFY(answers->questions.isEmpty());
        // The settings were written when the run started, with the form as it stood.
        QVERIFY(load_settings()["prefix"] == "Anlage");
        // The page's own text, then the label: prefix, space and number.
        QCOMPARE(text_on_page(path("src/PDF_Ausgabe/c.pdf"), 0), QString("c Anlage 3"));
        const QString log = QString::fromUtf8(read_file(reporter.log_path));
        // One failed file gives one entry in the log, neither one per handled file nor a second
        // one for the run as a whole.
        QVERIFY2(log.contains(" ERROR PDF-Verarbeitung: ") && log.count(" ERROR ") == 1,
                 qPrintable(log));
        redirect_api_base_url({});
    }

    void clean_run_offers_the_output_folder_data() {
        // The column name must match the variable in QFETCH, which looks it up by that name.
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes opens it") << true;
        QTest::newRow("no leaves it") << false;
    }
    void clean_run_offers_the_output_folder() {
        QFETCH(bool, yes);
        const QString folder = make_folder("src", {"a.pdf", "b.pdf"});
        auto w = window_over(folder);
        // Set before the run, because the question appears while run_to_the_end is still waiting.
        answers->yes = yes;
        run_to_the_end(*w);
        const QString out = QDir(folder).filePath("PDF_Ausgabe");
        QCOMPARE(child<QLabel>(*w, "muted")->text(), QString("Fertig."));
        QCOMPARE(answers->questions,
                 QStringList("Lumarek|Fertig!\n\nAusgabe:\n" + out + "\n\nAusgabeordner öffnen?"));
        // The URLs to be opened are recorded, so a "no" can be told from a "yes" by an empty list.
        QCOMPARE(answers->opened, yes ? QList<QUrl>{QUrl::fromLocalFile(out)} : QList<QUrl>{});
        QVERIFY(answers->criticals.isEmpty());
    }

    // Twelve failures are two more than the box shows, which separates the shortened box from the
    // complete details.
    void only_ten_error_lines_are_shown() {
        QStringList names;
        for (int i = 1; i <= 12; ++i)
            names << QString("kaputt%1.pdf").arg(i);
        // The same list serves as names and as broken names, so not one file can be numbered.
        auto w = window_over(make_folder("src", names, names));
        run_to_the_end(*w);
        QCOMPARE(answers->criticals.size(), 1);
        const QStringList lines = answers->criticals[0].split('\n');
        QCOMPARE(lines.size(), 12); // the heading, a blank line and ten error lines
        // Index 2 follows the heading and the blank line. The order is natural, by number:
        // kaputt10.pdf stands tenth, at index 11, where plain text order would put it right after
        // kaputt1.pdf.
        QVERIFY(lines[2].startsWith("kaputt1.pdf: "));
        QVERIFY(lines[11].startsWith("kaputt10.pdf: "));
        // The details hold every line.
        const QStringList details = answers->critical_details[0].split('\n');
        // The heading "Fehler:" and twelve lines; the details have no blank line between them.
        QCOMPARE(details.size(), 13);
        QVERIFY(details[12].startsWith("kaputt12.pdf: "));
        QVERIFY(answers->critical_summaries[0].startsWith("0 von 12 Dateien wurden nummeriert"));
    }

    // The labels missing from the filing, as the form set them when the run started.
    void failed_run_names_the_missing_labels_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("broken");
        QTest::addColumn<QString>("missing");
        // The test starts the numbers at 5, so these files get 5, 6, 7 and 8. The expected
        // sentences follow from that: without b.pdf and d.pdf, 6 and 8 are missing.
        const QStringList files{"a.pdf", "b.pdf", "c.pdf", "d.pdf"};
        QTest::newRow("one") << "Anlage K"
                             << "Leerzeichen" << QStringList{"b.pdf"} << "Anlage K 6 fehlt.";
        // The stamped label breaks between prefix and number, while the sentence still writes it
        // on one line with a space.
        QTest::newRow("two on two lines") << "Anlage K"
                                          << "Zeilenumbruch" << QStringList{"b.pdf", "d.pdf"}
                                          << "Anlage K 6 und Anlage K 8 fehlen.";
        // With no prefix the label is a bare number, and the sentence puts "Anhang" before it.
        // Three labels are joined by a comma and a final "und".
        QTest::newRow("three without prefix")
            << ""
            << "Leerzeichen" << QStringList{"a.pdf", "b.pdf", "d.pdf"}
            << "Anhang 5, Anhang 6 und Anhang 8 fehlen.";
    }
    void failed_run_names_the_missing_labels() {
        QFETCH(QString, prefix);
        QFETCH(QString, separator);
        QFETCH(QStringList, broken);
        QFETCH(QString, missing);
        auto w = window_over(make_folder("src", {"a.pdf", "b.pdf", "c.pdf", "d.pdf"}, broken));
        // The form is filled in after the window was built and before the run, which takes its
        // values from the form when it starts.
        child<QSpinBox>(*w, "start")->setValue(5);
        child<QLineEdit>(*w, "prefix")->setText(prefix);
        child<QComboBox>(*w, "sep")->setCurrentText(separator);
        run_to_the_end(*w);
        // Changed after the start: the summary names the labels the run wrote.
        child<QSpinBox>(*w, "start")->setValue(1);
        QCOMPARE(answers->critical_summaries.size(), 1);
        const QStringList summary = answers->critical_summaries[0].split('\n');
        // The count is the four files less the broken ones, so 3, 2 and 1 in the three rows.
        QCOMPARE(summary.value(0), QString("%1 von 4 Dateien wurden nummeriert und in „%2“ "
                                           "gespeichert.")
                                       .arg(4 - broken.size())
                                       .arg(path("src/PDF_Ausgabe")));
        // value(1) gives an empty string when there is no second line, so a missing sentence fails
        // the comparison and does not crash.
        QCOMPARE(summary.value(1), missing);
    }

    // The window lists the folder without opening a file: the marks come later, from the
    // files' facts learned off the window's thread.
    void marks_of_a_damaged_file_arrive_without_blocking() {
        const QString folder = make_folder("src", {"a.pdf", "b.pdf"});
        // Half of a valid file keeps its PDF header but loses the cross-reference table and
        // trailer at its end, so the file is damaged and not merely of another kind.
        const QByteArray whole = read_file(QDir(folder).filePath("b.pdf"));
        write_file(QDir(folder).filePath("b.pdf"), whole.left(whole.size() / 2));
        auto w = window_over(folder);
        auto* list = child<QListWidget>(*w, "list");
        // Compared straight after construction, with no wait in between: the rows are there
        // already, while the facts learned on another thread cannot have been delivered.
        QCOMPARE(rows(*w), (QStringList{"1:   a.pdf", "2:   b.pdf"}));
        QVERIFY(list->item(1)->toolTip().isEmpty());
        QCOMPARE(child<QComboBox>(*w, "page_select")->count(), 0);
        // The waiting macro turns the event loop, through which the worker's facts reach the list.
        QTRY_VERIFY(list->item(1)->toolTip().startsWith("Kann nicht geöffnet werden: "));
        QVERIFY(list->item(0)->toolTip().isEmpty());
        // a.pdf gives its one page; the damaged file adds none to the preview.
        QTRY_COMPARE(child<QComboBox>(*w, "page_select")->count(), 1);
    }

    // "Abbrechen" lets the files under way finish and starts no further one; the box says
    // the run was stopped and how many copies it wrote.
    void stopping_a_run() {
        QStringList names;
        // The number is padded to two digits, "Anlage 01.pdf" to "Anlage 40.pdf", so natural and
        // plain order agree. Forty files leave time to stop.
        for (int i = 1; i <= 40; ++i)
            names << QString("Anlage %1.pdf").arg(i, 2, 10, QChar('0'));
        const QString folder = make_folder("src", names);
        // Merging is on so that the stopped run has a merged file it must leave unwritten.
        auto w = window_over(folder, {{"merge", true}});
        auto* stop = child<QPushButton>(*w, "stop_run");
        QCOMPARE(stop->text(), QString("Abbrechen"));
        // isHidden is asked and not isVisible: this window is not shown, so isVisible would be
        // false for the button in either state.
        QVERIFY(stop->isHidden());
        auto* run = child<QPushButton>(*w, "accent");
        QTest::mouseClick(run, Qt::LeftButton);
        QVERIFY(!stop->isHidden());
        // The run starts once the files' facts are known.
        QTRY_COMPARE(child<QProgressBar>(*w, "progress")->maximum(), 40);
        // The bar's maximum has just become 40, so the run is under way and the click reaches a
        // running worker and not the preparation.
        QTest::mouseClick(stop, Qt::LeftButton);
        // Disabled at once, though files under way still finish; the button disappears when the
        // run has ended.
        QVERIFY(!stop->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(run->isEnabled(), 60000);
        QVERIFY(stop->isHidden());
        const QDir out(QDir(folder).filePath("PDF_Ausgabe"));
        // Counted on disk, since how many files were under way differs from run to run. The count
        // then serves to verify the number in the summary.
        const qsizetype copies = out.entryList({"*.pdf"}, QDir::Files).size();
        // Forty copies would mean that the stop came too late to have any effect.
        QVERIFY2(copies < names.size(), qPrintable(QString::number(copies)));
        QVERIFY(!out.exists(QString::fromUtf8(merged_file_name)));
        QCOMPARE(answers->criticals.size(), 1);
        QVERIFY2(answers->criticals[0].startsWith(
                     "Lumarek|Abgebrochen: Die übrigen Dateien wurden nicht nummeriert, die "
                     "zusammengeführte Datei nicht geschrieben."),
                 qPrintable(answers->criticals[0]));
        // Only the first line is compared; what follows depends on which files were still written.
        QCOMPARE(answers->critical_summaries[0].section('\n', 0, 0),
                 QString("%1 von 40 Dateien wurden nummeriert und in „%2“ gespeichert.")
                     .arg(copies)
                     .arg(QDir::toNativeSeparators(out.path())));
        // A stopped run reports in the error box and does not go on to offer the folder.
        QVERIFY(answers->questions.isEmpty());
    }

    // Stopped over the outputs of an earlier full run: the merged file and the index of
    // that run would look current beside the new copies; they go to the trash, and the
    // box says so first, as the command line does.
    void a_stopped_run_clears_the_earlier_merged_file_and_index() {
        // Remembered so that it can be put back after the run; the variables belong to the process
        // and would otherwise stay changed for the following tests.
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", dir->path().toUtf8());
        // The desktop trash lies in Trash/files under the data directory, so moved files end up
        // inside the temporary directory and can be listed there.
        qputenv("XDG_DATA_HOME", path("data").toUtf8());
        // Files of some pages, so that the stop comes while the run is under way.
        const QString folder = path("src");
        QDir().mkpath(folder);
        // A single document of twenty pages is written forty times under different names.
        fixture::Document pages;
        for (int page = 0; page < 20; ++page)
            pages.pages.push_back(text_page("Seite"));
        for (int i = 1; i <= 40; ++i)
            write_fixture(QDir(folder).filePath(QString("Anlage %1.pdf").arg(i, 2, 10, QChar('0'))),
                          pages);
        auto w = window_over(folder, {{"merge", true}, {"attachment_index", true}});
        run_to_the_end(*w);
        const QDir out(QDir(folder).filePath("PDF_Ausgabe"));
        // Forty copies, the merged file and the index.
        QCOMPARE(out.entryList(QDir::Files).size(), 42);

        auto* stop = child<QPushButton>(*w, "stop_run");
        auto* progress = child<QProgressBar>(*w, "progress");
        // The stop is clicked from inside the progress signal, on the window's thread, so it comes
        // right after the first file of the second run and not at some moment of a timer.
        const auto stopping = connect(progress, &QProgressBar::valueChanged, [&](int handled) {
            // The bar also reports 0 at the start; waiting for 1 makes sure that at least one new
            // copy exists beside the old merged file.
            if (handled == 1)
                QTest::mouseClick(stop, Qt::LeftButton);
        });
        answers->questions.clear();
        run_to_the_end(*w);
        // The lambda refers to locals of this test, and a later progress change must not click the
        // button again.
        disconnect(stopping);
        const QStringList trashed = QDir(path("data/Trash/files")).entryList(QDir::Files);
        // Put back before the first check, because a failing check leaves the function at once.
        qputenv("HOME", home);
        qunsetenv("XDG_DATA_HOME");

        QCOMPARE(answers->criticals.size(), 1);
        // The sentence about the trash stands ahead of "Abgebrochen", so the user reads first that
        // files were moved.
        QVERIFY2(answers->criticals[0].startsWith(
                     "Lumarek|Anlagenverzeichnis.pdf und Alle_Anhänge_nummeriert.pdf aus einem "
                     "früheren Lauf passen nicht zu den neuen Kopien und wurden in den Papierkorb "
                     "verschoben.\n\nAbgebrochen: "),
                 qPrintable(answers->criticals[0]));
        QVERIFY(!out.exists(QString::fromUtf8(merged_file_name)));
        QVERIFY(!out.exists(QString::fromUtf8(index_file_name)));
        // entryList sorts by name, so this order is independent of the order in which the two were
        // moved.
        QCOMPARE(trashed, (QStringList{"Alle_Anhänge_nummeriert.pdf", "Anlagenverzeichnis.pdf"}));
    }

    // PDFs in PDF_Ausgabe that this run does not write, here the copies of a run with
    // the names for the courts: the user decides before the run what becomes of them.
    void older_files_in_the_output_folder_data() {
        // One row per button of the question; the three branches below expect different contents
        // of the same folder.
        QTest::addColumn<QString>("answer");
        QTest::newRow("to the trash") << "In den Papierkorb";
        QTest::newRow("kept") << "Behalten";
        QTest::newRow("cancelled") << "Abbrechen";
    }
    void older_files_in_the_output_folder() {
        QFETCH(QString, answer);
        // The trash of a home on the same disk as the folder.
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", dir->path().toUtf8());
        qputenv("XDG_DATA_HOME", path("data").toUtf8());
        // The list sorts the files, so Rechnung.pdf is number 1 and Vertrag.pdf number 2, whatever
        // the order here.
        const QString folder = make_folder("src", {"Vertrag.pdf", "Rechnung.pdf"});
        auto w = window_over(folder, {{"prefix", "Anlage K"}, {"erv_file_names", true}});
        run_to_the_end(*w);
        // The first run meets no output folder, so there is nothing to ask about.
        QVERIFY(answers->choices.isEmpty());
        const QDir out(QDir(folder).filePath("PDF_Ausgabe"));
        // The names after the first run, Anlage_K_1_Rechnung.pdf and Anlage_K_2_Vertrag.pdf, are
        // what the trash or the untouched folder is compared with.
        const QStringList first = out.entryList(QDir::Files);

        // Without court names the second run writes Rechnung.pdf and Vertrag.pdf. It overwrites
        // neither earlier copy, and that makes both of them older files.
        child<QCheckBox>(*w, "erv_file_names")->setChecked(false);
        answers->choice_answers = {answer};
        // The first run ended with a question of its own; cleared, the list counts the second run
        // alone.
        answers->questions.clear();
        run_to_the_end(*w);
        const QStringList trashed = QDir(path("data/Trash/files")).entryList(QDir::Files);
        // The environment is restored before the checks for the same reason as in the stopped run
        // above: an early return would skip it.
        qputenv("HOME", home);
        qunsetenv("XDG_DATA_HOME");

        // A recorded choice has three parts separated by "|": title, text, and the button labels
        // joined by "/".
        QCOMPARE(answers->choices,
                 QStringList("Lumarek|Im Ausgabeordner liegen 2 PDF-Dateien, die dieser Lauf "
                             "nicht schreibt, etwa aus einem früheren Lauf. In den Papierkorb "
                             "verschieben?\n\nAnlage_K_1_Rechnung.pdf\nAnlage_K_2_Vertrag.pdf|"
                             "In den Papierkorb/Behalten/Abbrechen"));
        const QStringList now = out.entryList(QDir::Files);
        if (answer == "In den Papierkorb") {
            QCOMPARE(now, (QStringList{"Rechnung.pdf", "Vertrag.pdf"}));
            // Both earlier copies arrived in the trash under their old names.
            QCOMPARE(trashed, first);
            QCOMPARE(answers->questions.size(), 1);
            // The box at the end says what was moved.
            QVERIFY2(answers->questions[0].contains(
                         "Hinweise:\n2 ältere PDF-Dateien aus dem Ausgabeordner in den "
                         "Papierkorb verschoben: Anlage_K_1_Rechnung.pdf und "
                         "Anlage_K_2_Vertrag.pdf.\n"),
                     qPrintable(answers->questions[0]));
            // The hint about older files still lying there would contradict the one about moving
            // them, so just one of the two may appear.
            QVERIFY(!answers->questions[0].contains("Im Ausgabeordner liegen"));
        } else if (answer == "Behalten") {
            // Two kept copies and two new ones side by side.
            QCOMPARE(now.size(), 4);
            QCOMPARE(answers->questions.size(), 1);
            // The box at the end names them.
            QVERIFY2(answers->questions[0].contains(
                         "Hinweise:\nIm Ausgabeordner liegen 2 ältere PDF-Dateien, die dieser "
                         "Lauf nicht geschrieben hat (Anlage_K_1_Rechnung.pdf, "
                         "Anlage_K_2_Vertrag.pdf)"),
                     qPrintable(answers->questions[0]));
        } else {
            // Cancelling comes before anything is written: the folder holds what the first run
            // left, and no closing box appears.
            QCOMPARE(now, first);
            QVERIFY(answers->questions.isEmpty());
            QCOMPARE(child<QLabel>(*w, "muted")->text(), QString("Kein Lauf gestartet."));
        }
    }

    // Asked right after the listing, the run waits for the files' facts; a file that does
    // not open may then be left out so that the numbers close up.
    void files_that_do_not_open_are_asked_about_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("without them") << "Ohne sie nummerieren";
        QTest::newRow("cancelled") << "Abbrechen";
    }
    void files_that_do_not_open_are_asked_about() {
        QFETCH(QString, answer);
        const QString folder = make_folder("src", {"a.pdf", "b.pdf", "c.pdf"}, {"b.pdf"});
        auto w = window_over(folder, {{"prefix", "Anlage K"}});
        // The answer is the button's label, so a changed caption in the window must be changed in
        // the rows as well.
        answers->choice_answers = {answer};
        run_to_the_end(*w);
        QCOMPARE(
            answers->choices,
            QStringList("Lumarek|1 Datei kann nicht geöffnet werden:\n\nb.pdf: Die Datei "
                        "kann nicht als PDF geöffnet werden.\n\nOhne sie nummerieren? Die "
                        "folgenden Anlagen rücken dann auf, so dass keine Nummer fehlt.|"
                        "Ohne sie nummerieren/Alle nummerieren, auch die fehlerhaften/Abbrechen"));
        const QDir out(QDir(folder).filePath("PDF_Ausgabe"));
        if (answer == "Abbrechen") {
            // The question comes before the output folder is made; cancelling leaves no empty
            // folder behind.
            QVERIFY(!out.exists());
            // The checks below are for the run that was carried out.
            return;
        }
        QCOMPARE(out.entryList(QDir::Files), (QStringList{"a.pdf", "c.pdf"}));
        // b.pdf gave up number 2, so c.pdf moves from 3 to 2 and the numbers stay consecutive.
        QCOMPARE(text_on_page(out.filePath("c.pdf"), 0), QString("c Anlage K 2"));
        // A file left out by choice is no failure, so the run ends with the ordinary question.
        QVERIFY(answers->criticals.isEmpty());
        QCOMPARE(answers->questions.size(), 1);
        // The list keeps the file: it is left out of that run only.
        QCOMPARE(rows(*w).size(), 3);
    }

    // With court names on, a row shows the file's own name, then its copy's name with the
    // number the run gives: a file that does not open takes none when the run numbers
    // without it, and the run writes the names the list showed.
    void list_shows_the_copies_court_names() {
        // The broken file sorts first, so taking its number away shifts both others: with the
        // start at 9, Brief.pdf gets 9 and the contract 10.
        const QString folder = make_folder(
            "src", {"Akte.pdf", "Brief.pdf", "Kaufvertrag vom 1.3.2024 (Kopie).pdf"}, {"Akte.pdf"});
        auto w = window_over(folder, {{"prefix", "Anlage K"}, {"start_no", 9}});
        child<QCheckBox>(*w, "erv_file_names")->setChecked(true);
        // The number is padded to the width of the highest one in the run, here 10, so 9 becomes
        // "09" and the copies sort correctly by name.
        const QString copy_b = "Anlage_K_09_Brief.pdf";
        // Spaces and dots inside the name become underscores and the parentheses vanish without
        // leaving doubled or trailing ones: "1.3.2024 (Kopie)" becomes "1_3_2024_Kopie".
        const QString copy_k = "Anlage_K_10_Kaufvertrag_vom_1_3_2024_Kopie.pdf";
        // Waited for, because the names depend on Akte.pdf being known as unreadable; until then
        // it would count as number 9.
        QTRY_COMPARE(rows(*w),
                     (QStringList{"Akte.pdf", "Brief.pdf   →   " + copy_b,
                                  "Kaufvertrag vom 1.3.2024 (Kopie).pdf   →   " + copy_k}));
        answers->choice_answers = {"Ohne sie nummerieren"};
        run_to_the_end(*w);
        // Compared with the strings the list showed, so the list's forecast and the run's result
        // cannot drift apart unnoticed.
        QCOMPARE(QDir(QDir(folder).filePath("PDF_Ausgabe")).entryList({"Anlage_K*"}, QDir::Files),
                 (QStringList{copy_b, copy_k}));
        // With court names off, the rows show plain list numbers again, and the broken file has
        // its number 9 back.
        child<QCheckBox>(*w, "erv_file_names")->setChecked(false);
        QCOMPARE(rows(*w), (QStringList{"9:   Akte.pdf", "10:   Brief.pdf",
                                        "11:   Kaufvertrag vom 1.3.2024 (Kopie).pdf"}));
    }

    // A file that opens but of which no copy can be written is known before the run: marked
    // in the list, named in the question, and left out so that the numbers close up.
    void files_whose_copy_fails_are_asked_about() {
        const QString folder = make_folder("unsaveable", {"a.pdf", "c.pdf"});
        // b.pdf is written separately because it has to open properly and fail only on saving,
        // which the simple fixtures do not do.
        if (!write_pdf_failing_on_save(QDir(folder).filePath("b.pdf")))
            QSKIP("groff and qpdf are needed for a file whose copy fails");
        // Read directly, outside the window, to establish that the file is of the intended kind
        // and to have the exact reason for the question below.
        const FileFacts facts = file_facts(QDir(folder).filePath("b.pdf").toStdString());
        QVERIFY(facts.opens);
        QVERIFY(!facts.copy_writable);
        QCOMPARE(facts.failure_kind, ErrorKind::Damaged);
        QCOMPARE(facts.page_count(), 2);

        auto w = window_over(folder, {{"prefix", "Anlage K"}});
        auto* list = child<QListWidget>(*w, "list");
        // The count stands first in the condition, so item(1) is not touched while the list is
        // shorter. The wording differs from that of a file which does not open at all.
        QTRY_VERIFY(list->count() == 3 &&
                    list->item(1)->toolTip().startsWith("Kann nicht nummeriert werden: "));
        answers->choice_answers = {"Ohne sie nummerieren"};
        run_to_the_end(*w);
        // Same buttons as for files that do not open, but the question says "nummeriert" where the
        // other says "geöffnet", and the reason is the one file_facts gave.
        QCOMPARE(answers->choices,
                 QStringList("Lumarek|1 Datei kann nicht nummeriert werden:\n\nb.pdf: " +
                             QString::fromStdString(facts.failure) +
                             "\n\nOhne sie nummerieren? Die folgenden Anlagen rücken dann auf, "
                             "so dass keine Nummer fehlt.|Ohne sie nummerieren/Alle nummerieren, "
                             "auch die fehlerhaften/"
                             "Abbrechen"));
        const QDir out(QDir(folder).filePath("PDF_Ausgabe"));
        // The pattern lets through names that are exactly a.pdf, b.pdf or c.pdf, so the comparison
        // is about these three copies and proves that b.pdf has none.
        QCOMPARE(out.entryList({"*.pdf"}, QDir::Files).filter(QRegularExpression("^[abc]\\.pdf$")),
                 (QStringList{"a.pdf", "c.pdf"}));
        QCOMPARE(text_on_page(out.filePath("c.pdf"), 0), QString("c Anlage K 2"));
        QVERIFY(answers->criticals.isEmpty());
    }

    // "Ohne sie nummerieren" promised that no number goes missing: a file whose copy fails
    // only in the run (its place in the output folder is taken, as by a copy held open)
    // gives up its number as well, the box says so, and its row carries a mark afterwards.
    void a_file_failing_in_the_run_keeps_the_promise() {
        const QString folder = make_folder("src", {"a.pdf", "b.pdf", "c.pdf", "d.pdf"}, {"b.pdf"});
        const QDir out(QDir(folder).filePath("PDF_Ausgabe"));
        // A folder called c.pdf occupies the place where the copy must go. The source opens and
        // can be numbered, so the failure appears only when the run writes.
        QVERIFY(QDir().mkpath(out.filePath("c.pdf")));
        auto w = window_over(folder, {{"prefix", "K"}, {"attachment_index", true}});
        answers->choice_answers = {"Ohne sie nummerieren"};
        run_to_the_end(*w);
        // b.pdf is dropped before the run and c.pdf during it, so d.pdf goes from 4 to 3 and then
        // to 2.
        QCOMPARE(text_on_page(out.filePath("d.pdf"), 0), QString("d K 2"));
        const QString index = text_on_page(out.filePath("Anlagenverzeichnis.pdf"), 0);
        // The index must follow the numbers as finally given; an entry "K 3" would name a label
        // that no copy carries.
        QVERIFY2(index.contains("K 2") && !index.contains("K 3"), qPrintable(index));
        QCOMPARE(answers->criticals.size(), 1);
        QVERIFY(answers->criticals[0].contains("c.pdf: "));
        // Three files and not four: b.pdf was taken out before the run began and is not counted,
        // while c.pdf was attempted and failed.
        QCOMPARE(answers->critical_summaries,
                 QStringList("2 von 3 Dateien wurden nummeriert und in „" + out.path() +
                             "“ gespeichert.\n„c.pdf“ wurde ausgelassen; die folgenden Anlagen "
                             "sind aufgerückt, so dass keine Nummer fehlt."));
        // The list still has its four rows, so c.pdf is at index 2 although it took no number in
        // the run.
        const QListWidgetItem* row = child<QListWidget>(*w, "list")->item(2);
        QVERIFY(row->text().endsWith("c.pdf"));
        QVERIFY(!row->icon().isNull());
        QVERIFY2(row->toolTip().startsWith("Beim letzten Lauf nicht nummeriert: "),
                 qPrintable(row->toolTip()));
    }

    // A case folder with a file named like the index is no output folder, and its run
    // numbers every file, the index under another name.
    void a_case_file_named_like_the_index() {
        const QString folder = make_folder("akte", {"a.pdf", "Anlagenverzeichnis.pdf"});
        Main w;
        // Registered before `choose` is called. The folder is captured by value, since the lambda
        // runs later from the dialog's event loop.
        when_dialog_opens([folder](FolderDialog* dialog) {
            dialog->set_path(folder);
            dialog->accept_folder();
        });
        w.choose();
        // A question here would mean that the name of the one file was enough to take the folder
        // for an output folder.
        QVERIFY(answers->choices.isEmpty());
        QCOMPARE(child<QLineEdit>(w, "folder")->text(), folder);
        child<QCheckBox>(w, "attachment_index")->setChecked(true);
        run_to_the_end(w);
        QVERIFY(answers->criticals.isEmpty());
        QCOMPARE(answers->questions.size(), 1);
        QVERIFY2(answers->questions[0].contains("Anlagenverzeichnis.pdf heißt wie das "
                                                "Verzeichnis; das Verzeichnis wird als "
                                                "Anlagenverzeichnis_1.pdf geschrieben."),
                 qPrintable(answers->questions[0]));
        // Both files count as ordinary files of the case, the one named like the index included.
        QVERIFY(answers->question_details[0].startsWith("2 von 2 Dateien wurden nummeriert"));
        const QDir out(QDir(folder).filePath("PDF_Ausgabe"));
        QVERIFY(out.exists("Anlagenverzeichnis_1.pdf"));
        // The copy under the source's name begins with the source's page text, so the index did
        // not overwrite it.
        QVERIFY(text_on_page(out.filePath("Anlagenverzeichnis.pdf"), 0)
                    .startsWith("Anlagenverzeichnis "));
    }

    // "Aus der Liste nehmen" by the Delete key or the row's button; the file stays on disk,
    // the rest close up, and "Neu sortieren" brings it back.
    void taking_files_out_of_the_list() {
        const QString folder = make_folder("src", {"a.pdf", "b.pdf", "c.pdf", "d.pdf"});
        auto w = window_over(folder);
        w->show();
        // Key clicks and focus need an active window, so being shown is not enough.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        auto* list = child<QListWidget>(*w, "list");
        auto* note = child<QLabel>(*w, "left_out");
        QVERIFY(note->isHidden());
        QStringList offered;
        // The list's actions make up its context menu. Their order matters to
        // password_protected_file, which triggers the second one by index.
        for (const QAction* action : list->actions())
            offered << action->text();
        QCOMPARE(offered, (QStringList{"Aus der Liste nehmen", "Kennwort eingeben…"}));

        list->setFocus();
        list->setCurrentRow(1);
        QTest::keyClick(list, Qt::Key_Delete);
        // The remaining files are renumbered at once: c.pdf goes from 3 to 2 and d.pdf from 4 to
        // 3.
        QCOMPARE(rows(*w), (QStringList{"1:   a.pdf", "2:   c.pdf", "3:   d.pdf"}));
        QCOMPARE(note->text(), QString("1 Datei aus der Liste genommen; „Neu sortieren“ holt sie "
                                       "zurück."));
        QVERIFY(!note->isHidden());

        // After the first removal row 2 is d.pdf. The row is made current before its button is
        // looked up.
        list->setCurrentRow(2);
        // The button is the widget set on the row's item, so it has to be fetched anew for the
        // item concerned.
        auto* take_out = qobject_cast<QToolButton*>(list->itemWidget(list->item(2)));
        QVERIFY(take_out);
        QTest::mouseClick(take_out, Qt::LeftButton);
        // The clicked button belongs to the row that goes, so the removal may follow after the
        // click has been handled; hence the wait.
        QTRY_COMPARE(rows(*w), (QStringList{"1:   a.pdf", "2:   c.pdf"}));
        QVERIFY(note->text().startsWith("2 Dateien aus der Liste genommen"));
        // Leaving the list concerns the run alone and must not touch the source folder.
        QVERIFY(QFile::exists(QDir(folder).filePath("b.pdf")));

        run_to_the_end(*w);
        const QDir out(QDir(folder).filePath("PDF_Ausgabe"));
        QCOMPARE(out.entryList(QDir::Files), (QStringList{"a.pdf", "c.pdf"}));
        // No prefix is set, so the label is the bare number after the page text.
        QCOMPARE(text_on_page(out.filePath("c.pdf"), 0), QString("c 2"));

        // Sorting anew reads the folder again, so both files return and the note about them
        // disappears.
        button(*w, "Neu sortieren")->click();
        QCOMPARE(rows(*w).size(), 4);
        QVERIFY(note->isHidden());
    }

    // A file with a password to open: a double-click asks for it, and again while it is
    // wrong; the window keeps it for the run, whose copy is written without it.
    void password_protected_file() {
        const QString folder = make_folder("src", {"a.pdf"});
        // Written beside the source folder, not into it, so that the unprotected file is not
        // listed.
        write_fixture(path("plain.pdf"), one_page(text_page("geschuetzt")));
        // qpdf takes the user password, the owner password and the key length in this order. The
        // user password is the one needed to open the file.
        QCOMPARE(run_tool("qpdf", {"--encrypt", "geheim", "owner", "256", "--", path("plain.pdf"),
                                   QDir(folder).filePath("b.pdf")})
                     .exit_code,
                 0);
        auto w = window_over(folder, {{"prefix", "Anlage K"}});
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        auto* list = child<QListWidget>(*w, "list");
        auto* status = child<QLabel>(*w, "muted");
        // The reason must speak of a password, so that the user can tell this file from a damaged
        // one.
        QTRY_VERIFY(list->item(1)->toolTip().contains("Kennwort"));
        // One wrong answer is scripted. The second request finds none left, which stands for
        // cancelling.
        answers->passwords = {QString("falsch")};
        // The context menu offers it for the current file; cancelled when asked again.
        list->setCurrentRow(1);
        // Index 1 is "Kennwort eingeben…", as taking_files_out_of_the_list verifies.
        list->actions().at(1)->trigger();
        QTRY_COMPARE(answers->password_requests.size(), 2);
        // After cancelling, the status line keeps the reason for the failed attempt.
        QCOMPARE(status->text(), QString("„b.pdf“: Das Kennwort für die Datei ist falsch."));
        QVERIFY(answers->password_requests[0].startsWith("Lumarek|Kennwort zum Öffnen von "
                                                         "„b.pdf“:"));
        QVERIFY(answers->password_requests[1].startsWith("Lumarek|Das Kennwort war falsch.\n\n"
                                                         "Kennwort zum Öffnen von „b.pdf“:"));
        answers->passwords = {QString("falsch"), QString("geheim")};
        // The signal is emitted directly, which spares the test the timing and position of a real
        // double-click.
        emit list->itemDoubleClicked(list->item(1));
        QTRY_COMPARE(status->text(), QString("„b.pdf“ lässt sich mit dem Kennwort öffnen."));
        QVERIFY(list->item(1)->toolTip().isEmpty());
        // Two requests from the cancelled attempt and two from this one, so the right password
        // ended the asking.
        QCOMPARE(answers->password_requests.size(), 4);

        run_to_the_end(*w);
        // The file now opens with the remembered password and must not appear in the question
        // about files that do not open.
        QVERIFY(answers->choices.isEmpty());
        const QString copy = QDir(folder).filePath("PDF_Ausgabe/b.pdf");
        QCOMPARE(text_on_page(copy, 0), QString("geschuetzt Anlage K 2"));
        QVERIFY(run_tool("qpdf", {"--show-encryption", copy}).out.contains("not encrypted"));
        // value(0) gives an empty string if no question was recorded, so the check fails without
        // reading past the end.
        QVERIFY(answers->questions.value(0).contains(
            "b.pdf: Die Datei ist durch ein Kennwort geschützt; ihre Kopie ist ohne Kennwort "
            "geschrieben"));
    }

    // A label text the font cannot stamp locks the run as it is typed, saying why, before
    // every file fails alike.
    void label_text_the_font_lacks_locks_the_run() {
        auto w = window_over(make_folder("src", {"a.pdf"}));
        auto* prefix = child<QLineEdit>(*w, "prefix");
        auto* run = child<QPushButton>(*w, "accent");
        auto* status = child<QLabel>(*w, "muted");
        // The slash and the trailing space are ordinary characters of the font and must not lock
        // the run.
        QTest::keyClicks(prefix, "Anlage K/B ");
        QVERIFY(run->isEnabled());
        // Inserted in one piece: the character lies beyond U+FFFF and takes two QChar units, which
        // separate key events would split.
        prefix->insert(QString::fromUcs4(U"\U0001F600"));
        const QString reason = QString::fromUcs4(
            U"Das Zeichen „\U0001F600“ (U+1F600) ist in der Schrift Helvetica nicht enthalten.");
        // No waiting here or below, so the lock has to follow directly from the change of the
        // text.
        QVERIFY(!run->isEnabled());
        QCOMPARE(prefix->toolTip(), reason);
        QVERIFY(prefix->styleSheet().contains("border"));
        // The status line gives the same reason as the tool tip, so it is visible without pointing
        // at the field.
        QCOMPARE(status->text(), "„PDFs erstellen“ ist gesperrt: " + reason);
        // Correcting the text must lift the lock and take away both the tool tip and the red
        // border's style, without a run or a reload in between.
        prefix->setText("Anlage K/B");
        QVERIFY(run->isEnabled());
        QVERIFY(prefix->toolTip().isEmpty());
        QVERIFY(prefix->styleSheet().isEmpty());
    }

    // A typed number outside its field's range becomes the nearest allowed value, and the
    // status line says so until the field changes again; the field's tool tip names the
    // range.
    void typed_numbers_out_of_range_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("tip");
        // The typed text, the value it becomes, the message in the status line and the tool tip.
        // 500 is above 70, so the field takes 70.
        QTest::newRow("margin") << "margin_x"
                                << "500" << 70.0 << "Rand horizontal: höchstens 70 mm"
                                << "Erlaubt: 0 bis 70 mm";
        QTest::newRow("font size above") << "fs"
                                         << "99" << 36.0 << "Schriftgröße: höchstens 36"
                                         << "Erlaubt: 6 bis 36";
        QTest::newRow("font size below") << "fs"
                                         << "2" << 6.0 << "Schriftgröße: mindestens 6"
                                         << "Erlaubt: 6 bis 36";
        // The sign typed first stays: the field does not read 5.
        QTest::newRow("margin below zero") << "margin_y"
                                           << "-5" << 0.0 << "Rand vertikal: mindestens 0 mm"
                                           << "Erlaubt: 0 bis 70 mm";
        // 99999999999 does not fit into a 32-bit int, whose highest value is 2147483647, so the
        // text has to be limited without being converted first. The result is the field's maximum,
        // 999999.
        QTest::newRow("start number")
            << "start"
            << "99999999999" << 999999.0 << "Startnummer: höchstens 999999"
            << "Erlaubt: 0 bis 999999";
    }
    void typed_numbers_out_of_range() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(double, value);
        QFETCH(QString, message);
        QFETCH(QString, tip);
        Main w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The fields are partly QSpinBox and partly QDoubleSpinBox, so they are fetched by their
        // common base class.
        auto* box = child<QAbstractSpinBox>(w, qPrintable(field));
        QCOMPARE(box->toolTip(), tip);
        box->setFocus();
        // The typed text then replaces the value; appended to it, the digits would make another
        // number.
        box->selectAll();
        QTest::keyClicks(box, typed);
        // Return commits the text, and the limiting becomes visible.
        QTest::keyClick(box, Qt::Key_Return);
        const auto* whole = qobject_cast<QSpinBox*>(box);
        // The first cast is null for a field with decimals, and the value then comes from the
        // QDoubleSpinBox. Both are compared as double.
        QCOMPARE(whole ? double(whole->value()) : qobject_cast<QDoubleSpinBox*>(box)->value(),
                 value);
        QCOMPARE(child<QLabel>(w, "muted")->text(), message);
        // A step back into the range: the message no longer holds.
        QTest::keyClick(box, message.contains("mindestens") ? Qt::Key_Up : Qt::Key_Down);
        QCOMPARE(child<QLabel>(w, "muted")->text(), QString("Bereit."));
    }

    // Files deleted or added on disk while the window is open: the list follows, keeping
    // the user's order for the rest.
    void list_follows_the_folder_on_disk() {
        const QString folder = make_folder("src", {"a.pdf", "b.pdf", "c.pdf"});
        auto w = window_over(folder);
        auto* list = child<QListWidget>(*w, "list");
        // c.pdf starts at row 2. It stays current while it moves, so two clicks bring it to the
        // top.
        list->setCurrentRow(2);
        button(*w, "Nach oben")->click();
        button(*w, "Nach oben")->click();
        QCOMPARE(rows(*w), (QStringList{"1:   c.pdf", "2:   a.pdf", "3:   b.pdf"}));
        // This removal and the new file below happen before the event loop turns again, so the
        // window sees them together and reports both in one sentence.
        QVERIFY(QFile::remove(QDir(folder).filePath("b.pdf")));
        write_fixture(QDir(folder).filePath("d.pdf"), one_page(text_page("d")));
        // c.pdf keeps the place the user gave it, b.pdf closes up, and the new file goes to the
        // end, though here the alphabet alone would put it there as well.
        QTRY_COMPARE(rows(*w), (QStringList{"1:   c.pdf", "2:   a.pdf", "3:   d.pdf"}));
        QVERIFY(list->item(2)->toolTip().startsWith("Neu im Ordner"));
        QCOMPARE(child<QLabel>(*w, "muted")->text(),
                 QString("Der Ordner hat sich geändert: 1 neue PDF-Datei angehängt, 1 nicht "
                         "mehr vorhandene entfernt."));
    }

    void list_marks_files_that_cannot_be_opened() {
        auto w = window_over(make_folder("src", {"a.pdf", "b.pdf", "c.pdf"}, {"b.pdf"}));
        auto* list = child<QListWidget>(*w, "list");
        QCOMPARE(rows(*w), (QStringList{"1:   a.pdf", "2:   b.pdf", "3:   c.pdf"}));
        // The marks arrive once the files' facts are learned.
        QTRY_VERIFY(!list->item(1)->toolTip().isEmpty());
        QVERIFY(list->item(0)->toolTip().isEmpty());
        QVERIFY(list->item(0)->icon().isNull());
        // The fixed beginning has 28 characters, so a length above 30 proves that a reason follows
        // it.
        QVERIFY2(list->item(1)->toolTip().startsWith("Kann nicht geöffnet werden: ") &&
                     list->item(1)->toolTip().size() > 30,
                 qPrintable(list->item(1)->toolTip()));
        QVERIFY(!list->item(1)->icon().isNull());
        // Screen readers hear the mark with the row, and its reason as the description.
        QAccessibleInterface* rows_heard = QAccessible::queryAccessibleInterface(list);
        QStringList names;
        // The list's accessible children are its rows, read here as a screen reader would read
        // them.
        for (int i = 0; i < rows_heard->childCount(); ++i)
            names << rows_heard->child(i)->text(QAccessible::Name);
        // The spoken name of a marked row has the mark added, while the text shown in the row does
        // not.
        QVERIFY2(names.contains("1:   a.pdf") &&
                     names.contains("2:   b.pdf, Kann nicht geöffnet werden"),
                 qPrintable(names.join('|')));
        // The mark follows the file when the list is reordered or renumbered.
        list->setCurrentRow(1);
        // b.pdf moves to row 0 and the numbers then start at 7. Both rebuild the row texts, and
        // the mark must stay with the file and not with the row.
        button(*w, "Nach oben")->click();
        child<QSpinBox>(*w, "start")->setValue(7);
        QVERIFY(list->item(0)->toolTip().startsWith("Kann nicht geöffnet werden: "));
        QVERIFY(list->item(1)->toolTip().isEmpty());
    }

    // Photos and scans are listed, previewed and numbered as the command line does them;
    // a damaged picture is marked and named with its own sentence.
    void images_are_listed_previewed_and_numbered() {
        const QString folder = make_folder("src", {"a.pdf"});
        // Shortens the many paths inside the source folder.
        const auto in = [&](const QString& name) { return QDir(folder).filePath(name); };
        // ImageMagick's plasma pattern serves as a photo. The extension is in capitals, as cameras
        // write it, and must be recognised all the same.
        QCOMPARE(run_tool("convert", {"-size", "900x600", "plasma:", in("Foto.JPG")}).exit_code, 0);
        // Two white canvases become a TIFF of two pages in the black-and-white compression that
        // fax machines use.
        QCOMPARE(run_tool("convert", {"-size", "1728x2200", "xc:white", "xc:white", "-compress",
                                      "Group4", in("Scan.tif")})
                     .exit_code,
                 0);
        // The extension says picture and the content does not, so the file is listed first and
        // found damaged later.
        write_file(in("kaputt.png"), "kein Bild");
        auto w = window_over(folder);
        auto* list = child<QListWidget>(*w, "list");
        // The order ignores case: kaputt.png stands between Foto.JPG and Scan.tif, where an order
        // by character code would put it last.
        QCOMPARE(rows(*w),
                 (QStringList{"1:   a.pdf", "2:   Foto.JPG", "3:   kaputt.png", "4:   Scan.tif"}));
        // Counted by kind of file before any is opened, so the damaged picture is among the three.
        QCOMPARE(child<QLabel>(*w, "muted")->text(),
                 QString("4 Dateien gefunden: 1 PDF-Datei, 3 Bilder."));
        QTRY_VERIFY(!list->item(2)->toolTip().isEmpty());
        QVERIFY2(list->item(2)->toolTip().contains(
                     "Das Bild ist beschädigt und kann nicht gelesen werden."),
                 qPrintable(list->item(2)->toolTip()));
        auto* page = child<QComboBox>(*w, "page_select");
        // One page of a.pdf, one of the photo, none of the damaged picture and two of the scan.
        QTRY_COMPARE(page->count(), 4);
        // The preview names the copy, so Scan.tif appears as Scan.pdf. It keeps number 4 because
        // the damaged picture still holds number 3.
        QCOMPARE(page->itemText(3), QString("Scan.pdf · Seite 2 · Anhang 4 (4/4)"));

        child<QLineEdit>(*w, "prefix")->setText("Anlage");
        run_to_the_end(*w);
        QCOMPARE(answers->criticals.size(), 1);
        QVERIFY2(answers->criticals[0].contains(
                     "kaputt.png: Das Bild ist beschädigt und kann nicht gelesen werden."),
                 qPrintable(answers->criticals[0]));
        // A picture has no text of its own, so the label is all that is read back.
        QCOMPARE(text_on_page(path("src/PDF_Ausgabe/Foto.pdf"), 0), QString("Anlage 2"));
        // Page index 1 is the scan's second page: the label goes on later pages too.
        QCOMPARE(text_on_page(path("src/PDF_Ausgabe/Scan.pdf"), 1), QString("Anlage 4"));
    }

    // A case folder as clients send it: a PDF, a photo turned by its tag only, a fax scan of
    // two pages and a Word letter. One order, the letter previewed as LibreOffice made it,
    // one run with consecutive labels on every page, the photo upright.
    void case_folder_with_a_word_letter() {
        if (QStandardPaths::findExecutable("soffice").isEmpty() ||
            QStandardPaths::findExecutable("exiftool").isEmpty())
            QSKIP("LibreOffice and exiftool are needed to make the documents");
        // Gives the conversion an empty cache inside the temporary directory, so an earlier result
        // cannot stand in for it and none is left behind.
        qputenv("XDG_CACHE_HOME", path("cache").toUtf8());
        // Runs on each way out of the test, including a failed check.
        const auto restore = qScopeGuard([] { qunsetenv("XDG_CACHE_HOME"); });
        const QString folder = make_folder("akte", {"1 Klage.pdf"});
        const auto in = [&](const QString& name) { return QDir(folder).filePath(name); };
        QVERIFY(write_turned_photo(in("2 Foto Küche.jpg")));
        QCOMPARE(run_tool("convert", {"-size", "1728x2200", "xc:white", "xc:white", "-compress",
                                      "Group4", in("3 Fax.tif")})
                     .exit_code,
                 0);
        QVERIFY(write_office_document(in("4 Brief an Meier.docx"), "Sehr geehrter Herr Meier"));

        auto w = window_over(folder, {{"prefix", "Anlage"}});
        QCOMPARE(rows(*w), (QStringList{"1:   1 Klage.pdf", "2:   2 Foto Küche.jpg",
                                        "3:   3 Fax.tif", "4:   4 Brief an Meier.docx"}));
        auto* page = child<QComboBox>(*w, "page_select");
        // One, one, two and one page make five. The limit is a minute because LibreOffice has to
        // start and convert the letter.
        QTRY_COMPARE_WITH_TIMEOUT(page->count(), 5, 60000);
        QCOMPARE(page->itemText(4), QString("4 Brief an Meier.pdf · Seite 1 · Anhang 4 (5/5)"));
        // No tool tip means no mark: a converted letter counts as a file in good order.
        QVERIFY(child<QListWidget>(*w, "list")->item(3)->toolTip().isEmpty());

        run_to_the_end(*w);
        QVERIFY2(answers->criticals.isEmpty(), qPrintable(answers->criticals.join('\n')));
        const QDir out(QDir(folder).filePath("PDF_Ausgabe"));
        const QStringList copies{"1 Klage.pdf", "2 Foto Küche.pdf", "3 Fax.pdf",
                                 "4 Brief an Meier.pdf"};
        // Copy number i carries label i + 1 on each of its pages, so the fax must show "Anlage 3"
        // twice.
        for (int i = 0; i < copies.size(); ++i) {
            const QString copy = out.filePath(copies[i]);
            for (int p = 0; p < poppler_page_count(copy); ++p)
                QVERIFY2(text_on_page(copy, p).contains(QStringLiteral("Anlage %1").arg(i + 1)),
                         qPrintable(copies[i]));
        }
        QCOMPARE(poppler_page_count(out.filePath("3 Fax.pdf")), 2);
        // The letter's words are still text in the copy and not just a picture of the page.
        QVERIFY(text_on_page(out.filePath("4 Brief an Meier.pdf"), 0).contains("Herr Meier"));
        const QList<QSizeF> photo = poppler_page_sizes(out.filePath("2 Foto Küche.pdf"));
        QCOMPARE(photo.size(), 1);
        // The photo is turned by its tag alone, so a page higher than wide shows that the tag was
        // applied.
        QVERIFY(photo[0].height() > photo[0].width());
    }

    // Without LibreOffice a Word letter is listed greyed with the reason, left out of the
    // run without a question, and the files after it move up, as on the command line.
    void word_letter_without_libreoffice() {
        const QString folder = make_folder("ohne", {"1 Klage.pdf", "3 Rechnung.pdf"});
        QVERIFY(write_office_document(QDir(folder).filePath("2 Brief.rtf"), "Brief"));
        // Kept for the guard and for the read-back below.
        const QByteArray search_path = qgetenv("PATH");
        // This folder was not created, so a search along PATH finds no program, LibreOffice
        // included.
        qputenv("PATH", path("leer").toUtf8());
        // Restores the path if a check fails before the line that does so by hand.
        auto restore = qScopeGuard([&] { qputenv("PATH", search_path); });
        auto w = window_over(folder, {{"prefix", "Anlage"}});
        auto* list = child<QListWidget>(*w, "list");
        QTRY_COMPARE(list->item(1)->toolTip(),
                     QString("Zum Umwandeln wird LibreOffice benötigt (Paket "
                             "libreoffice-writer-nogui)."));
        run_to_the_end(*w);
        qputenv("PATH", search_path); // poppler reads the copies back
        // The path is already restored, so the guard has nothing left to do.
        restore.dismiss();
        QVERIFY(answers->choices.isEmpty());
        // The three kinds of box are joined because the test is about the sentence being said, not
        // about which box says it.
        const QString said =
            (answers->questions + answers->warnings + answers->criticals).join('\n');
        QVERIFY2(said.contains("Nicht nummeriert: 2 Brief.rtf."), qPrintable(said));
        // The letter took no number, so the third file of the list is labelled 2.
        QVERIFY(text_on_page(QDir(folder).filePath("PDF_Ausgabe/3 Rechnung.pdf"), 0)
                    .endsWith("Anlage 2"));
    }

    // Splitting in the window: the note under the list tells the messages before the run,
    // the run makes as many and the result box names them; reducing the photos makes the
    // filing fit one message.
    void filing_splits_into_the_messages_told() {
        const QString folder = path("post");
        QDir().mkpath(folder);
        // Random noise hardly compresses, so the photos turn out large enough that no two fit
        // together into a message of 5 MB.
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(run_tool("convert",
                              {"-size", "2400x1800", "xc:gray", "+noise", "Random", "-quality",
                               "92", QDir(folder).filePath(QString("Foto %1.jpg").arg(i))})
                         .exit_code,
                     0);
        auto w = window_over(
            folder, {{"prefix", "Anlage"}, {"split_messages", true}, {"message_limit_mb", 5}});
        auto* note = child<QLabel>(*w, "filing_size");
        // Waited for, since the sizes are known only after the files have been examined.
        QTRY_VERIFY(note->text().endsWith(" in 3 Nachrichten."));
        QVERIFY(!note->isHidden());

        run_to_the_end(*w);
        const QDir out(QDir(folder).filePath("PDF_Ausgabe"));
        // One folder per message, as many as the note announced before the run.
        QCOMPARE(out.entryList({"Nachricht *"}, QDir::Dirs, QDir::Name),
                 (QStringList{"Nachricht 1", "Nachricht 2", "Nachricht 3"}));
        QCOMPARE(answers->questions.size(), 1);
        // The box also says which labels each message holds; with one photo per message, the third
        // has "Anlage 3".
        QVERIFY2(answers->questions[0].contains("Nachricht 3: Anlage 3, "),
                 qPrintable(answers->questions[0]));

        // No second run follows: the note alone must recalculate when the option changes.
        child<QCheckBox>(*w, "reduce_photos")->setChecked(true);
        QTRY_VERIFY2(note->text().endsWith(" in einer Nachricht."), qPrintable(note->text()));
    }

    // What the list's marks are made of carries the kind of failure, for what the list may
    // offer one day: a password prompt, a repair. A file gone since the listing is named as
    // gone.
    void marks_carry_the_kind_of_failure() {
        const QDir folder(make_folder("kinds", {"a.pdf", "kaputt.pdf"}, {"kaputt.pdf"}));
        const FileFacts damaged = file_facts(folder.filePath("kaputt.pdf").toStdString());
        QCOMPARE(damaged.failure_kind, ErrorKind::Damaged);
        QCOMPARE(QString::fromStdString(damaged.failure),
                 QString("Die Datei kann nicht als PDF geöffnet werden."));
        // This file was not made at all, which for file_facts is the same as one deleted after the
        // listing.
        const FileFacts gone = file_facts(folder.filePath("weg.pdf").toStdString());
        QCOMPARE(gone.failure_kind, ErrorKind::NotFound);
        QCOMPARE(QString::fromStdString(gone.failure),
                 QString("Die Datei wurde nicht gefunden (gelöscht oder verschoben?)."));
        QVERIFY(file_facts(folder.filePath("a.pdf").toStdString()).opens);
    }

    // A signed file is marked before the run, in the list and in the preview's pages.
    void signed_files_are_marked() {
        const QString folder = path("signed");
        QDir().mkpath(folder);
        write_fixture(path("plain.pdf"), one_page(text_page("Vertrag")));
        // An empty result means that a signing tool is missing. The unsigned original lies outside
        // the listed folder.
        if (sign_pdf(path("plain.pdf"), folder + "/b.pdf", path("signing")).isEmpty())
            QSKIP("openssl, NSS's certutil and pk12util and pdfsig are needed to sign a file");
        // A second, unsigned file that sorts first, to show that the mark is given per file.
        write_fixture(folder + "/a.pdf", one_page(text_page("A")));
        auto w = window_over(folder);
        auto* list = child<QListWidget>(*w, "list");
        QTRY_VERIFY(list->item(1)->toolTip().startsWith("Digital signiert: "));
        QVERIFY(list->item(0)->toolTip().isEmpty());
        QVERIFY(!list->item(1)->icon().isNull());
        auto* pages = child<QComboBox>(*w, "page_select");
        // The pages are waited for separately, since they can arrive later than the list's marks.
        QTRY_COMPARE(pages->count(), 2);
        QVERIFY(!pages->itemText(0).contains("signiert"));
        QVERIFY(pages->itemText(1).endsWith(" · signiert"));
        QVERIFY(pages->itemData(1, Qt::ToolTipRole).toString().startsWith("Digital signiert: "));
    }

    // The index of the list as it stands goes to the clipboard, as a table for a word
    // processor and as tab-separated text, with page counts read from the files.
    void index_goes_to_the_clipboard_without_a_run() {
        const QString folder = make_folder("Akte Meier", {"a.pdf", "b.pdf", "c.pdf"}, {"b.pdf"});
        // Replaces the one-page a.pdf that make_folder wrote, so that page and sheet counts differ
        // between the files.
        fixture::Document two_pages = one_page(text_page("A1"));
        two_pages.pages.push_back(text_page("A2"));
        write_fixture(QDir(folder).filePath("a.pdf"), two_pages);
        // With page numbering on, the index has the column "Blatt" for the running sheet numbers.
        auto w = window_over(folder, {{"prefix", "Anlage K"}, {"page_numbering", true}});
        // Emptied first, so that text left by another program or test cannot pass for the copied
        // index.
        QGuiApplication::clipboard()->clear();

        child<QPushButton>(*w, "copy_index")->click();
        // The index is copied once the files' page counts are learned.
        QTRY_COMPARE(child<QLabel>(*w, "muted")->text(),
                     QString("Anlagenverzeichnis mit 2 Anlagen in die Zwischenablage kopiert."));
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        // a.pdf has sheets 1 to 2, so c.pdf begins and ends at 3. The unreadable b.pdf adds no
        // sheets and no line but keeps its number, which is why "Anlage K 3" follows "Anlage K 1".
        QCOMPARE(copied->text(), QString("Anlage\tBezeichnung\tSeiten\tBlatt\n"
                                         "Anlage K 1\ta\t2\t1–2\n"
                                         "Anlage K 3\tc\t1\t3\n"));
        QVERIFY(copied->html().contains("<td>Anlage K 3</td><td>c</td>"));
        QCOMPARE(child<QLabel>(*w, "muted")->text(),
                 QString("Anlagenverzeichnis mit 2 Anlagen in die Zwischenablage kopiert."));
        // Copying the index must not leave traces of a run in the source folder.
        QVERIFY(!QFile::exists(folder + "/PDF_Ausgabe"));
    }

    // The preview's pages carry the names the copies will get.
    void preview_names_the_copies() {
        auto w = window_over(make_folder("src", {"Brief vom 2.1.pdf", "Vertrag.pdf"}),
                             {{"prefix", "Anlage K"}, {"erv_file_names", true}});
        auto* pages = child<QComboBox>(*w, "page_select");
        // The file's own dot in "2.1" becomes an underscore like the spaces. The numbers at the
        // end are the page's place among the pages of the preview.
        QTRY_COMPARE(pages->itemText(0),
                     QString("Anlage_K_1_Brief_vom_2_1.pdf · Seite 1 · Anhang 1 (1/2)"));
        QCOMPARE(pages->itemText(1), QString("Anlage_K_2_Vertrag.pdf · Seite 1 · Anhang 2 (2/2)"));
        child<QCheckBox>(*w, "erv_file_names")->setChecked(false);
        // Changing the option renames the entries without another listing.
        QTRY_COMPARE(pages->itemText(1), QString("Vertrag.pdf · Seite 1 · Anhang 2 (2/2)"));
    }

    void clicking_a_file_shows_its_first_page() {
        const QString folder = path("src");
        QDir().mkpath(folder);
        fixture::Document two_pages = one_page(text_page("A1"));
        two_pages.pages.push_back(text_page("A2"));
        write_fixture(QDir(folder).filePath("a.pdf"), two_pages);
        write_fixture(QDir(folder).filePath("b.pdf"), one_page(text_page("B")));
        write_file(QDir(folder).filePath("c.pdf"), "kein PDF");
        auto w = window_over(folder);
        auto* list = child<QListWidget>(*w, "list");
        auto* page = child<QComboBox>(*w, "page_select");
        // An empty selector has the index -1, so 0 shows that the pages have arrived.
        QTRY_COMPARE(page->currentIndex(), 0);
        // Clicks the middle of the row. The event goes to the viewport, because item views take
        // mouse events there and visualItemRect counts from its corner.
        const auto click_row = [&](int row) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(row)).center());
        };
        // The rows get their final places when the window is laid out, so it is shown before the
        // first click.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        click_row(1);
        // The pages in order are A1, A2 and B, so the first page of b.pdf is the third of three.
        // The broken c.pdf has none.
        QCOMPARE(page->currentText(), QString("b.pdf · Seite 1 · Anhang 2 (3/3)"));
        click_row(0);
        QCOMPARE(page->currentText(), QString("a.pdf · Seite 1 · Anhang 1 (1/3)"));
        click_row(2); // no page of it to show: the preview stays where it was
        QCOMPARE(page->currentIndex(), 0);
    }

    void output_folder_that_cannot_be_opened_shows_its_path() {
        const QString folder = make_folder("src", {"a.pdf"});
        auto w = window_over(folder);
        answers->yes = true;
        // The user agrees and the system refuses, the one combination in which the path has to be
        // shown.
        answers->url_opens = false;
        run_to_the_end(*w);
        const QString out = QDir::toNativeSeparators(QDir(folder).filePath("PDF_Ausgabe"));
        QCOMPARE(answers->warnings,
                 QStringList("Lumarek|Der Ausgabeordner konnte nicht geöffnet werden:\n\n" + out +
                             "\n\nBitte den Ordner im Dateimanager öffnen."));
        QVERIFY(answers->criticals.isEmpty());
        // The refusal ends in a warning and does not surface as an unhandled error.
        QVERIFY(unhandled->messages.isEmpty());
    }

    // Hints are no failures: they follow the output line, or the error lines, under a
    // heading of their own, five entries at most and the others counted; the details hold
    // every hint.
    void hints_follow_what_the_run_reports_data() {
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<int>("hint_count");
        QTest::addColumn<QString>("critical");
        QTest::addColumn<QString>("question");
        // Shared by the rows with twelve hints: five are shown, so seven are counted as further
        // ones.
        const QString hints_shown = "\n\nHinweise:\nHinweis 1\nHinweis 2\nHinweis 3\nHinweis 4\n"
                                    "Hinweis 5\nund 7 weitere Hinweise (siehe Details)";
        QTest::newRow("clean run, one hint")
            << QStringList() << 1 << QString()
            << "Lumarek|Fertig!\n\nAusgabe:\n/akte/PDF_Ausgabe\n\nHinweise:\nHinweis 1\n\n"
               "Ausgabeordner öffnen?";
        // Six hints are one too many. The sixth is counted in the singular, "1 weiterer Hinweis",
        // which has its own wording.
        QTest::newRow("clean run, six hints")
            << QStringList() << 6 << QString()
            << "Lumarek|Fertig!\n\nAusgabe:\n/akte/PDF_Ausgabe\n\nHinweise:\nHinweis 1\n"
               "Hinweis 2\nHinweis 3\nHinweis 4\nHinweis 5\nund 1 weiterer Hinweis (siehe "
               "Details)\n\nAusgabeordner öffnen?";
        QTest::newRow("clean run, twelve hints")
            << QStringList() << 12 << QString()
            << "Lumarek|Fertig!\n\nAusgabe:\n/akte/PDF_Ausgabe" + hints_shown +
                   "\n\nAusgabeordner öffnen?";
        // The hints come after the error lines in the same box, and the question about the folder
        // is dropped.
        QTest::newRow("errors and hints")
            << QStringList{"a.pdf: kaputt", "b.pdf: leer"} << 12
            << "Lumarek|Einige Dateien konnten nicht verarbeitet werden:\n\na.pdf: kaputt\n"
               "b.pdf: leer" +
                   hints_shown
            << QString();
    }
    void hints_follow_what_the_run_reports() {
        QFETCH(QStringList, errors);
        QFETCH(int, hint_count);
        QFETCH(QString, critical);
        QFETCH(QString, question);
        Hints hints; // on the set, each its own
        for (int i = 1; i <= hint_count; ++i)
            hints.push_back(
                {.kind = HintKind::RecognitionNotStarted, .detail = QString("Hinweis %1").arg(i)});
        Main w;
        // The result is handed straight to the window, so no run takes place and the folder it
        // names need not exist.
        w.on_done(result_of(errors, hints));
        // An empty expected text stands for no box of that kind, so each row also proves that the
        // other kind did not appear.
        QCOMPARE(answers->criticals, critical.isEmpty() ? QStringList() : QStringList(critical));
        QCOMPARE(answers->questions, question.isEmpty() ? QStringList() : QStringList(question));
        // The details belong to whichever box was shown.
        const QString details = critical.isEmpty() ? answers->question_details.value(0)
                                                   : answers->critical_details.value(0);
        // The last hint is missing from the box once there are more than five, so the details are
        // where it has to be found.
        QVERIFY(details.endsWith("\nHinweis " + QString::number(hint_count)));
        QVERIFY(answers->opened.isEmpty());
    }

    // The same hint for many files is one entry in the box that names the files and says
    // the advice once; the details keep one line per file. Names with parentheses, whose
    // rules name „(“ and „)“, are grouped as any other.
    void hints_of_one_kind_are_one_entry() {
        Hints hints;
        for (int i = 1; i <= 12; ++i) {
            const QString name = QString("E-Mail Müller (Entwurf) %1.pdf").arg(i);
            // The name of the copy equals that of the source, as in a run without court names, so
            // the characters the mailbox refuses are still in it.
            append(hints, copy_name_hints(name, name));
        }
        hints.push_back({HintKind::JavaScript, "Vollmacht.pdf"});
        // This name itself contains ": ", the separator between a file and its message, so a
        // grouping that split finished lines would cut it apart.
        hints.push_back({HintKind::JavaScript, "12: Vertrag.pdf"});
        hints.push_back({.kind = HintKind::TooManyFiles, .amount = 1200, .limit = 1000});
        Main w;
        w.on_done(result_of({}, hints));
        QCOMPARE(answers->questions.size(), 1);
        // The groups come in the order of their first hint. Of twelve names two are shown and ten
        // counted, while two names are written out in full.
        QVERIFY2(answers->questions[0].contains(
                     "Hinweise:\nDateinamen, die das Anwaltspostfach nicht annimmt: E-Mail Müller "
                     "(Entwurf) 1.pdf, E-Mail Müller (Entwurf) 2.pdf und 10 weitere. Die Option "
                     "„Dateinamen für den elektronischen Rechtsverkehr“ benennt die Kopien "
                     "passend.\nVollmacht.pdf und 12: Vertrag.pdf: Die Datei enthält JavaScript; "
                     "Dateien für die Gerichte dürfen keine Skripte enthalten.\nEs sind 1200 "
                     "Dateien; eine Nachricht an das Gericht darf höchstens 1000 Dateien "
                     "enthalten.\n\nAusgabeordner öffnen?"),
                 qPrintable(answers->questions[0]));
        // Each name occurs once in the details, twelve lines for twelve files.
        QCOMPARE(answers->question_details[0].count("E-Mail Müller"), 12);
    }

    // The window and the command line give the same hints on the same folder: the window
    // groups them by kind and names the form's check box, the command line gives a line
    // for each and names its flag.
    void window_and_tool_give_the_same_hints() {
        // A page with nothing but a picture over the whole A4 sheet, so it has no text layer and
        // counts as a scan. The few pixels keep the file small.
        fixture::Page scan;
        scan.image_width = 30;
        scan.image_height = 42;
        scan.content = fixture::image_content(0, 0, 595.28, 841.89);
        const QString src = path("src");
        QDir().mkpath(src);
        const QStringList names{"Brief (Entwurf) 1.pdf", "Brief (Entwurf) 2.pdf"};
        for (const QString& name : names)
            write_fixture(QDir(src).filePath(name), one_page(scan));
        Settings s = Settings::object();
        // The tool below gets the matching flag. With the check on in one of them only, the two
        // could give different hints.
        s["check_overlap"] = false;
        auto w = window_over(src, s);
        run_to_the_end(*w);
        QCOMPARE(answers->questions.size(), 1);
        // %1 stands for the option: the form's check box for the window, the flag for the tool.
        // The rest of the sentence is common to both.
        const QString refused = "Das besondere elektronische Anwaltspostfach nimmt den "
                                "Dateinamen nicht an (Zeichen außer Buchstaben, Ziffern, „_“ "
                                "und „-“: Leerzeichen, „(“, „)“). Die Option %1 benennt die "
                                "Kopien passend.";
        const QString scanned = "Seite 1 ohne Textebene (nur Bild), also nicht durchsuchbar. "
                                "Üblich, wenn auch nicht vorgeschrieben, sind durchsuchbare "
                                "Anlagen: %1 ergänzt den Text.";
        const QString ocr_label = "„Gescannte Seiten durchsuchbar machen (Texterkennung)“";
        const QString erv_label = "„Dateinamen für den elektronischen Rechtsverkehr“";
        // Each hint applies to both files and becomes one entry, first the missing text layer,
        // then the file names.
        QVERIFY2(answers->questions[0].endsWith(
                     "\n\nHinweise:\nBrief (Entwurf) 1.pdf und Brief (Entwurf) 2.pdf: " +
                     scanned.arg(ocr_label) +
                     "\nDateinamen, die das Anwaltspostfach nicht annimmt: Brief (Entwurf) "
                     "1.pdf und Brief (Entwurf) 2.pdf. Die Option " +
                     erv_label + " benennt die Kopien passend.\n\nAusgabeordner öffnen?"),
                 qPrintable(answers->questions[0]));
        QStringList window_lines, tool_lines;
        // The ungrouped lines go file by file, with both hints of a file together; the window's
        // details and the tool's output must agree in this order as well.
        for (const QString& name : names) {
            window_lines << name + ": " + scanned.arg(ocr_label)
                         << name + ": " + refused.arg(erv_label);
            tool_lines << "Hinweis: " + name + ": " + scanned.arg("--ocr")
                       << "Hinweis: " + name + ": " + refused.arg("--erv-names");
        }
        QVERIFY2(answers->question_details[0].endsWith("\n\nHinweise:\n" + window_lines.join('\n')),
                 qPrintable(answers->question_details[0]));

        // The tool then starts on the folder as the window found it, without earlier copies.
        QDir(src + "/PDF_Ausgabe").removeRecursively();
        const ToolRun tool = run_tool(LUMAREK_BATCH, {src, "--no-check-overlap"});
        QCOMPARE(tool.exit_code, 0);
        // The hints go to the error output. Comparing the whole of it, less the final line break,
        // also proves that nothing else was written there.
        QCOMPARE(QString::fromUtf8(tool.err).trimmed().split('\n'), tool_lines);
    }

    // The last result can be shown again until the next run starts; a new listing leaves
    // the progress bar empty.
    void last_result_and_a_fresh_bar() {
        const QString folder = make_folder("src", {"a.pdf", "b.pdf"});
        auto w = window_over(folder);
        QAction* again = nullptr;
        // The action is found by its caption, as it is fetched without an object name; a missing
        // one leaves the pointer null, and the check below fails.
        for (QAction* action : w->findChildren<QAction*>())
            if (action->text() == "Letztes Ergebnis anzeigen")
                again = action;
        QVERIFY(again && !again->isEnabled());
        // The key combination goes to the window and is handled as a shortcut, which needs the
        // window to be shown.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTest::keyClick(w.get(), Qt::Key_Return, Qt::ControlModifier);
        // The key click is handled before it returns, so the button is already disabled when this
        // wait begins.
        QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(*w, "accent")->isEnabled(), 60000);
        QCOMPARE(answers->questions.size(), 1);
        QCOMPARE(child<QLabel>(*w, "progress_text")->text(), QString("100 %"));
        QVERIFY(again->isEnabled());
        again->trigger();
        QCOMPARE(answers->questions.size(), 2);
        // The box is built from the kept result, so the second one must equal the first word for
        // word.
        QCOMPARE(answers->questions[1], answers->questions[0]);

        // A new listing takes the finished bar back to empty, so that 100 % does not seem to
        // belong to the new list.
        w->load_files();
        QCOMPARE(child<QProgressBar>(*w, "progress")->value(), -1);
        QCOMPARE(child<QLabel>(*w, "progress_text")->text(), QString());
    }

    // The run keeps the order, numbers and folder it started with.
    // A template loaded in the window and the same template named to lumarek-batch give
    // the same label content, byte for byte.
    void window_and_tool_stamp_the_same_labels() {
        const QString src = make_folder("src", {"a.pdf", "b.pdf"});
        Settings s = Settings::object();
        s["folder"] = src.toStdString();
        // The template sets the text, place and size of both labels, so a value that one side
        // failed to apply would change the drawn content.
        s["templates"]["Gericht"] = {{"start_no", 3},
                                     {"prefix", "Anlage K"},
                                     {"separator", "Zeilenumbruch"},
                                     {"position", "Oben rechts"},
                                     {"font_size", 12},
                                     {"margin_x_mm", 15},
                                     {"margin_y_mm", 10.5},
                                     {"page_numbering", true},
                                     {"page_start_no", 5},
                                     {"page_number_mode", "Pro Anhang neu beginnen"},
                                     {"page_position", "Unten mittig"},
                                     {"merge", false}};
        save_settings(s);
        {
            // The window lives in its own block, so it is gone before its output folder is moved
            // and the tool starts.
            Main w;
            child<QComboBox>(w, "template")->setCurrentText("Gericht");
            button(w, "Laden")->click();
            run_to_the_end(w);
        }
        // Moved out of the source folder, so that the tool writes copies of its own and both sets
        // can be compared.
        QVERIFY(QDir().rename(src + "/PDF_Ausgabe", path("window")));

        const ToolRun tool =
            run_tool(LUMAREK_BATCH, {src, "--settings", settings_path(), "--template", "Gericht"});
        QCOMPARE(tool.exit_code, 0);
        for (const QString name : {"a.pdf", "b.pdf"}) {
            const QString by_tool = src + "/PDF_Ausgabe/" + name;
            const QByteArray labels = label_stream(by_tool, 0);
            // Two empty streams would be equal as well, so an unreadable one is ruled out first.
            QVERIFY(!labels.isEmpty());
            // Marked as Lumarek's own, so that a later run replaces them.
            QCOMPARE(labels.count("/LumarekLabel BMC"), 2);
            // Two labels, the attachment's and the page number, each with its closing operator.
            QCOMPARE(labels.count("EMC"), 2);
            QCOMPARE(label_stream(path("window/") + name, 0), labels);
        }
        // The numbers start at 3, so the second file is 4. The page number is 5 again and not 6,
        // because it restarts with each attachment. The label stands at the top, the page text in
        // the middle and the page number at the bottom.
        QCOMPARE(text_on_page(src + "/PDF_Ausgabe/b.pdf", 0), QString("Anlage K 4 b 5"));
    }

    // A text file and a numbered copy whose earlier label sits where the new one goes, with
    // the check and shrinking on: the window, whose run takes over the preview's surveys, and
    // lumarek-batch write the same words at the same places.
    void window_and_tool_write_the_same_copies_of_numbered_files() {
        // A first run of the tool gives b.pdf its earlier label, and the numbered copy then serves
        // as a source.
        const QString earlier = make_folder("earlier", {"b.pdf"});
        QCOMPARE(run_tool(LUMAREK_BATCH, {earlier}).exit_code, 0);
        const QString folder = make_folder("src", {"a.pdf"});
        QVERIFY(QFile::copy(earlier + "/PDF_Ausgabe/b.pdf", folder + "/b.pdf"));
        {
            auto w = window_over(
                folder,
                {{"prefix", "Anlage K"}, {"check_overlap", true}, {"shrink_content", true}});
            // Found by type, since the preview's surveys have no visible counterpart in the form.
            auto* pane = w->findChild<PreviewPane*>();
            // The run is to take over surveys already made, so it may start only once they exist.
            // The pointer is tested first because the pane has none at the beginning.
            QTRY_VERIFY_WITH_TIMEOUT(pane->file_surveys() && pane->file_surveys()->made(1, 1),
                                     30000);
            run_to_the_end(*w);
        }
        QVERIFY(QDir().rename(folder + "/PDF_Ausgabe", path("window")));
        // The tool reads the settings the window saved at the start of its run, so both work from
        // the same values.
        QCOMPARE(run_tool(LUMAREK_BATCH, {folder, "--settings", settings_path()}).exit_code, 0);

        // Turns words and the edges of their boxes into text, so that a failed comparison shows
        // which word moved and by how much.
        const auto placed = [](const QString& pdf) {
            QStringList words;
            for (const Word& word : words_on_page(pdf, 0))
                words << QStringLiteral("%1 (%2, %3, %4, %5)")
                             .arg(word.text)
                             .arg(word.box.left())
                             .arg(word.box.top())
                             .arg(word.box.right())
                             .arg(word.box.bottom());
            return words;
        };
        // Byte for byte too, apart from the file ID that every save writes anew.
        const auto without_id = [](const QString& pdf) {
            QFile file(pdf);
            // An empty text stands for a file that could not be opened, which the check in the
            // loop refuses.
            if (!file.open(QIODevice::ReadOnly))
                return QString();
            // Latin-1 turns each byte into one character, so binary data survives the comparison.
            // The pattern removes the ID array with its strings in either notation, such as /ID
            // [<0a1b><0a1b>], including escaped characters inside parentheses.
            return QString::fromLatin1(file.readAll())
                .remove(QRegularExpression(R"(/ID\s*\[(\((\\.|[^\\)])*\)|<[0-9A-Fa-f]*>|\s)*\])"));
        };
        for (const QString name : {"a.pdf", "b.pdf"}) {
            QCOMPARE(placed(path("window/") + name), placed(folder + "/PDF_Ausgabe/" + name));
            const QString copy = without_id(path("window/") + name);
            // Proves that the ID was really removed; a notation the pattern missed would otherwise
            // look like a difference in content.
            QVERIFY(!copy.isEmpty() && !copy.contains("/ID"));
            QVERIFY2(copy == without_id(folder + "/PDF_Ausgabe/" + name), qPrintable(name));
        }
        // One label on the page: the earlier one was replaced and not joined by the new one.
        QCOMPARE(text_on_page(path("window/b.pdf"), 0), QString("b Anlage K 2"));
    }

    void changes_during_a_run_do_not_reach_it() {
        const QString first = make_folder("src", {"a.pdf", "b.pdf", "c.pdf"});
        const QString second = make_folder("other", {"x.pdf"});
        auto w = window_over(first);
        auto* run = child<QPushButton>(*w, "accent");
        QTest::mouseClick(run, Qt::LeftButton);
        // From here on the run has what it needs; the changes below go to the form and the list
        // alone.
        QVERIFY(!run->isEnabled());

        // Order, start number and folder are changed in turn, each of which would show in the
        // copies if the run looked at the form again.
        child<QListWidget>(*w, "list")->setCurrentRow(0);
        button(*w, "Nach unten")->click();
        child<QSpinBox>(*w, "start")->setValue(40);
        when_dialog_opens([second](FolderDialog* dialog) {
            dialog->set_path(second);
            dialog->accept_folder();
        });
        // The dialog blocks this function but turns the event loop, so the run can go on while it
        // is open.
        w->choose();
        // The new list uses the start number just entered, while the run keeps 1.
        QCOMPARE(rows(*w), QStringList("40:   x.pdf"));

        QTRY_VERIFY_WITH_TIMEOUT(run->isEnabled(), 60000);
        QCOMPARE(text_on_page(QDir(first).filePath("PDF_Ausgabe/a.pdf"), 0), QString("a 1"));
        QCOMPARE(text_on_page(QDir(first).filePath("PDF_Ausgabe/c.pdf"), 0), QString("c 3"));
        // The run's folder was fixed at the start, so the newly chosen one stays without output.
        QVERIFY(!QDir(second).exists("PDF_Ausgabe"));
    }

    // Closing neither waits nor asks. The window's end stops the run after the files under
    // way: they are written whole, with their labels, and no later file is begun.
    void closing_during_a_run() {
        QStringList names;
        for (int i = 1; i <= 12; ++i)
            names << QString("teil%1.pdf").arg(i);
        const QString folder = make_folder("src", names);
        auto w = window_over(folder);
        // Deleted so that the file found after closing was written by this window during the run
        // or on closing.
        QFile::remove(settings_path());
        QTest::mouseClick(child<QPushButton>(*w, "accent"), Qt::LeftButton);
        // close returns true when the window accepts it, so no question held it back.
        QVERIFY(w->close());
        QVERIFY(QFile::exists(settings_path()));
        // Destroying the window ends the run. What is on disk afterwards is final and can be
        // counted.
        w.reset();
        const QDir out(QDir(folder).filePath("PDF_Ausgabe"));
        // Hidden files are included, so that a half-written temporary file would be noticed.
        const QStringList written = out.entryList(QDir::Files | QDir::Hidden);
        QVERIFY2(written.size() < names.size(), qPrintable(written.join(' ')));
        // Files are begun in list order, so the copies must be those of the first names without a
        // gap.
        const QStringList begun = names.mid(0, written.size());
        // Compared as sets, because the directory listing puts teil10.pdf before teil2.pdf.
        QCOMPARE(QSet<QString>(written.begin(), written.end()),
                 QSet<QString>(begun.begin(), begun.end()));
        // Both places in the expected text take the same number: the third file reads "teil3 3".
        // If nothing was written before the stop, the loop has nothing to do.
        for (qsizetype i = 0; i < begun.size(); ++i)
            QCOMPARE(text_on_page(out.filePath(begun[i]), 0), QString("teil%1 %1").arg(i + 1));
    }

    // An output folder chosen as the source holds numbered copies: the window warns and
    // offers the folder above it.
    void choosing_an_output_folder_offers_its_parent_data() {
        QTest::addColumn<QString>("answer");
        // Relative to the temporary directory; empty means that no folder was taken over.
        QTest::addColumn<QString>("listed");
        QTest::newRow("parent") << "Übergeordneten Ordner nehmen"
                                << "akte";
        QTest::newRow("this one") << "Diesen Ordner nehmen"
                                  << "akte/PDF_Ausgabe";
        QTest::newRow("cancelled") << "Abbrechen"
                                   << "";
    }
    void choosing_an_output_folder_offers_its_parent() {
        QFETCH(QString, answer);
        QFETCH(QString, listed);
        // The source folder has PDFs of its own, so the offered parent can be listed;
        // parent_without_pdfs_empties_the_preview covers the other case.
        const QString source = make_folder("akte", {"a.pdf", "b.pdf"});
        const QString out = make_folder("akte/PDF_Ausgabe", {"a.pdf"});
        Main w;
        answers->choice_answers = {answer};
        when_dialog_opens([out](FolderDialog* dialog) {
            dialog->set_path(out);
            dialog->accept_folder();
        });
        // Two prompts follow each other: the folder dialog, answered by the lambda, then the
        // question about the output folder, answered from `choice_answers`.
        w.choose();
        QCOMPARE(answers->choices.size(), 1);
        QVERIFY2(answers->choices[0].startsWith("Lumarek|„" + out +
                                                "“ ist ein Ausgabeordner von "
                                                "Lumarek"),
                 qPrintable(answers->choices[0]));
        QVERIFY(answers->choices[0].contains("„" + source + "“ nehmen?"));
        // The empty case is treated apart, since joining an empty name would give the temporary
        // directory itself.
        QCOMPARE(child<QLineEdit>(w, "folder")->text(),
                 listed.isEmpty() ? QString() : path(listed));
    }

    // The folder above an output folder may hold no PDFs: the previous folder's pages then
    // leave the preview.
    void parent_without_pdfs_empties_the_preview() {
        const QString first = make_folder("akte", {"a.pdf"});
        // The parent "leer" is made on the way and contains nothing but the output folder.
        const QString out = make_folder("leer/PDF_Ausgabe", {"a.pdf"});
        auto w = window_over(first);
        auto* pages = child<QComboBox>(*w, "page_select");
        auto* image = child<QLabel>(*w, "image");
        // A page must be on show first, or its disappearance below would prove nothing.
        QTRY_VERIFY(!image->pixmap().isNull());
        answers->choice_answers = {"Übergeordneten Ordner nehmen"};
        when_dialog_opens([out](FolderDialog* dialog) {
            dialog->set_path(out);
            dialog->accept_folder();
        });
        w->choose();
        QCOMPARE(rows(*w), QStringList());
        QTRY_COMPARE(image->text(), QString("Keine PDF-Dateien oder Bilder in diesem Ordner."));
        // A QLabel shows either text or a picture, so the message also takes the old page away.
        QVERIFY(image->pixmap().isNull());
        QCOMPARE(pages->count(), 0);
    }

    void choosing_a_folder_lists_it_and_remembers_it() {
        // Natural order puts 2 before 10. The umlaut in the folder name has to survive the way
        // through std::string and the settings file.
        const QString folder = make_folder("gewählt", {"Anhang 10.pdf", "Anhang 2.pdf"});
        Main w;
        when_dialog_opens([folder](FolderDialog* dialog) {
            dialog->set_path(folder);
            dialog->accept_folder();
        });
        w.choose();
        QCOMPARE(child<QLineEdit>(w, "folder")->text(), folder);
        QCOMPARE(rows(w), (QStringList{"1:   Anhang 2.pdf", "2:   Anhang 10.pdf"}));
        QCOMPARE(child<QLabel>(w, "muted")->text(), QString("2 PDF-Dateien gefunden."));
        // Remembered at once on choosing, without a run or closing the window.
        QCOMPARE(QString::fromStdString(load_settings()["folder"].get<std::string>()), folder);
    }

    void cancelling_the_dialog_changes_nothing() {
        auto w = window_over(make_folder("src", {"a.pdf"}));
        const QString other = make_folder("other", {"x.pdf"});
        // window_over has just written this file; deleted, it shows whether cancelling writes it
        // again.
        QFile::remove(settings_path());
        when_dialog_opens([other](FolderDialog* dialog) {
            dialog->set_path(other);
            // A path is set and then rejected, so the dialog held another folder that must be
            // ignored.
            dialog->reject();
        });
        w->choose();
        QCOMPARE(child<QLineEdit>(*w, "folder")->text(), path("src"));
        QCOMPARE(rows(*w), QStringList("1:   a.pdf"));
        QVERIFY(!QFile::exists(settings_path()));
    }

    void failed_listing_after_a_choice_keeps_the_previous_folder() {
        auto w = window_over(make_folder("src", {"a.pdf"}));
        const QString doomed = make_folder("weg", {"x.pdf"});
        QFile::remove(settings_path());
        when_dialog_opens([doomed](FolderDialog* dialog) {
            dialog->set_path(doomed);
            dialog->accept_folder();
            // accept_folder only ends the dialog, and `choose` continues after this lambda
            // returns. The folder thus passes the dialog and is gone when it is to be listed.
            QDir(doomed).removeRecursively();
        });
        w->choose();
        QCOMPARE(child<QLineEdit>(*w, "folder")->text(), path("src"));
        QCOMPARE(rows(*w), QStringList("1:   a.pdf"));
        QCOMPARE(child<QLabel>(*w, "muted")->text(), QString("1 PDF-Dateien gefunden."));
        // The failure is reported once, through the application's handler for errors.
        QCOMPARE(unhandled->messages.size(), 1);
        // The folder must not be remembered before it could be listed, or the next start would
        // open with one that is gone.
        QVERIFY(!QFile::exists(settings_path()));
    }

    // Screen readers announce every field by its label or an accessible name.
    void every_field_has_a_name() {
        Main w;
        w.show();
        // A label ending in a colon names the field beside it, and the buddy is the link by which
        // a screen reader finds the name.
        for (QLabel* label : w.findChildren<QLabel*>())
            if (label->text().endsWith(':'))
                QVERIFY2(label->buddy(), qPrintable(label->text()));
        for (QWidget* field : w.findChildren<QWidget*>()) {
            // Restricts the search to fields and lists; findChildren goes through all levels, so
            // fields inside tabs or hidden parts are included.
            if (!qobject_cast<QLineEdit*>(field) && !qobject_cast<QAbstractItemView*>(field) &&
                !qobject_cast<QProgressBar*>(field) && !qobject_cast<QAbstractSpinBox*>(field))
                continue;
            // The line edit inside a number field is part of it and is announced with the field's
            // name.
            if (qobject_cast<QLineEdit*>(field) && qobject_cast<QAbstractSpinBox*>(field->parent()))
                continue;
            // A selector's popup list, which the style sheet makes early, is announced by
            // its selector.
            if (field->parent() && qobject_cast<QComboBox*>(field->parent()->parent()))
                continue;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
            // The pointer is tested first, as a widget without an accessible interface gives null.
            // The object name in the message tells which field has no name.
            QVERIFY2(accessible && !accessible->text(QAccessible::Name).isEmpty(),
                     qPrintable(field->objectName()));
        }
    }

    // While pages are recognised, the status line tells of them, and the files stamped
    // meanwhile only move the bar; once all are read, the files are named again. Neither a
    // long file name in the status line nor "Abbrechen" appearing moves the run row's
    // widgets.
    void recognition_keeps_the_status_line_and_the_row_stays() {
        const QString folder = make_folder("src", {"a.pdf", "b.pdf"});
        auto w = window_over(folder);
        // A fixed size, so that the positions compared below can change only through the run row's
        // contents.
        w->resize(1366, 728);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Its slots are called directly, which gives the exact order of messages without
        // recognising real pages.
        auto* controller = w->findChild<RunController*>();
        auto* status = child<QLabel>(*w, "muted");
        auto* bar = child<QProgressBar>(*w, "progress");
        auto* run = child<QPushButton>(*w, "accent");
        // Taken once the window is laid out; these are the places the later ones are held against.
        const QRect bar_place = bar->geometry();
        const QRect run_place = run->geometry();

        controller->on_recognition_progress(1, 3, "a.pdf");
        // A file is finished while two pages are still to be recognised, so the status line must
        // not change to "Bearbeitet".
        controller->on_progress(1, "a.pdf");
        QCOMPARE(status->text(), QString("Texterkennung: Seite 1 von 3 (a.pdf)"));
        // Thirty times twelve characters and the extension make 364, far more than the status line
        // can hold.
        const QString long_name = QString("Schriftsatz ").repeated(30) + ".pdf";
        controller->on_recognition_progress(2, 3, long_name);
        // Compared up to the parenthesis only, because the name may be shortened to fit.
        QCOMPARE(status->text().section(" (", 0, 0), QString("Texterkennung: Seite 2 von 3"));
        // A changed text takes effect on the layout through posted events, so these are handled
        // before the positions are read.
        QApplication::processEvents();
        QCOMPARE(bar->geometry(), bar_place);
        // Page 3 of 3 ends the recognition, and the next finished file is named again.
        controller->on_recognition_progress(3, 3, "b.pdf");
        controller->on_progress(2, "b.pdf");
        QCOMPARE(status->text(), QString("Bearbeitet: b.pdf"));

        QTest::mouseClick(run, Qt::LeftButton);
        // Here isVisible can be used, since the window is shown.
        QVERIFY(child<QPushButton>(*w, "stop_run")->isVisible());
        QApplication::processEvents();
        QCOMPARE(run->geometry(), run_place);
        // Lets the real run end before the window is destroyed.
        QTRY_VERIFY_WITH_TIMEOUT(run->isEnabled(), 60000);
    }
};

// Makes the QApplication that widgets need and runs the slots of the class. The moc file is
// included after it because a class with Q_OBJECT declared in a source file needs its generated
// code in the same unit.
QTEST_MAIN(RunActionsTest)
#include "run_actions_test.moc"
