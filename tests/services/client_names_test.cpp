#include "config/paths.h"
#include "config/settings_file.h"
#include "engine/rules/output_names.h"
#include "services/api.h"
#include "services/error_reporter.h"
#include "services/transport.h"
#include "tests/engine/readback.h"
#include "tests/services/stand_in_server.h"
#include "tests/support/answering_prompts.h"
#include "tests/support/gui_test_main.h"
#include "tests/support/test_files.h"
#include "tests/support/window_lookup.h"
#include "ui/window/main_window.h"

#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

using namespace lumarek;
using namespace lumarek::testing;
using nlohmann::ordered_json;

namespace {

// A case folder and its files named after the clients, as offices name them.
const QString case_folder = QStringLiteral("Akte Müller gegen Schmidt-Berger 2025");
const QString damaged =
    QStringLiteral("Mandantin Erika Mustermann Scheidungsfolgenvereinbarung.pdf");
const QString locked = QStringLiteral("Erika Mustermann Vollmacht.pdf");
const QString unsaveable = QStringLiteral("Schmidt-Berger Schreiben vom 3.2.2025.pdf");
const QString taken = QStringLiteral("Müller Kontoauszug.pdf");
const QString tiny = QStringLiteral("Berger Notiz.pdf");
const QStringList client_words{"Müller", "Schmidt",    "Berger",
                               "Erika",  "Mustermann", "Scheidungsfolgenvereinbarung"};

// Every way a client's word may be written in a report or a log: as typed, with its
// umlauts decomposed, percent-encoded, escaped in JSON.
QStringList spellings(const QString& word) {
    QStringList forms{word, word.normalized(QString::NormalizationForm_D)};
    for (const QString& form : QStringList(forms)) {
        forms << QString::fromLatin1(QUrl::toPercentEncoding(form));
        const std::string quoted = ordered_json(form.toStdString()).dump(-1, ' ', true);
        forms << QString::fromStdString(quoted.substr(1, quoted.size() - 2));
    }
    forms.removeDuplicates();
    return forms;
}

// The spellings of the clients' words that `text` holds, in any letter case.
QStringList client_names_in(const QString& text) {
    QStringList found;
    for (const QString& word : client_words)
        for (const QString& form : spellings(word))
            if (text.contains(form, Qt::CaseInsensitive))
                found << form;
    return found;
}

// The texts of a report as the server reads them.
QString decoded(const ordered_json& body) {
    QString texts;
    for (const auto& [key, value] : body.items())
        if (value.is_string())
            texts += QString::fromStdString(key + ": " + value.get<std::string>() + "\n");
    return texts;
}

} // namespace

// A run in a case folder named after its clients, with every kind of error a run can
// meet: each is logged and reported without a word of the names, and with "Fehlerberichte
// automatisch senden" off none is sent.
class ClientNamesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<StandInServer> server;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ErrorReporter> reporter;
    std::unique_ptr<AnsweringPrompts> answers;
    QString folder;

    QList<ReceivedRequest> reports() const {
        QList<ReceivedRequest> sent;
        for (const ReceivedRequest& request : server->requests())
            if (request.path == report_path)
                sent << request;
        return sent;
    }

    QString log_text() const { return QString::fromUtf8(read_file(reporter->log_path)); }

    // Clicks "PDFs erstellen" and waits for the run's end.
    static void run_to_the_end(Main& w) {
        auto* run = child<QPushButton>(w, "accent");
        QTest::mouseClick(run, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(run->isEnabled(), 60000);
    }

    // The name the list shows for the copy of `file`.
    static QString copy_name(const Main& w, const QString& file) {
        for (const QString& row : rows(w))
            if (row.startsWith(file + "   →   "))
                return row.section("   →   ", 1);
        qFatal("no row for %s", qPrintable(file));
    }

  private slots:
    void initTestCase() {
        if (!readers_available())
            QSKIP("poppler-utils and qpdf are needed for the files of the case");
        server = std::make_unique<StandInServer>();
        server->answer(report_path, 200, "{}");
        trust_only_certificates_in(server->certificate());
        redirect_api_base_url(server->base_url());
    }

    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(dir->filePath("app")));
        redirect_app_dir(dir->filePath("app"));
        // Outputs of an earlier run go to the trash.
        qputenv("XDG_DATA_HOME", dir->filePath("data").toUtf8());
        reporter = std::make_unique<ErrorReporter>(dir->filePath("app/error.log"));
        answers = std::make_unique<AnsweringPrompts>();
        folder = dir->filePath(case_folder);
        QVERIFY(QDir().mkpath(folder));
        const QDir case_dir(folder);
        write_file(case_dir.filePath(damaged), "kein PDF");
        write_fixture(dir->filePath("plain.pdf"), one_page(text_page("Vollmacht")));
        QCOMPARE(run_tool("qpdf", {"--encrypt", "geheim", "owner", "256", "--",
                                   dir->filePath("plain.pdf"), case_dir.filePath(locked)})
                     .exit_code,
                 0);
        if (!write_pdf_failing_on_save(case_dir.filePath(unsaveable)))
            QSKIP("groff and qpdf are needed for a file whose copy fails");
        write_fixture(case_dir.filePath(taken), one_page(text_page("Kontoauszug")));
        fixture::Page note = text_page("x");
        note.media_box = "0 0 6 6";
        write_fixture(case_dir.filePath(tiny), one_page(note));
    }

    void cleanup() {
        answers.reset();
        reporter.reset();
        qunsetenv("XDG_DATA_HOME");
        redirect_app_dir({});
    }

    void cleanupTestCase() {
        trust_only_certificates_in({});
        redirect_api_base_url({});
    }

    void run_errors_are_reported_without_client_names_data() {
        QTest::addColumn<bool>("automatic");
        QTest::newRow("sent automatically") << true;
        QTest::newRow("switched off") << false;
    }
    void run_errors_are_reported_without_client_names() {
        QFETCH(bool, automatic);
        const int reports_before = int(reports().size());
        const QDir out(QDir(folder).filePath("PDF_Ausgabe"));
        Settings settings = Settings::object();
        settings["folder"] = folder.toStdString();
        settings["prefix"] = "Anlage K";
        settings["erv_file_names"] = true;
        settings["merge"] = true;
        settings["attachment_index"] = true;
        settings["send_error_reports"] = automatic;
        save_settings(settings);
        {
            Main w(reporter.get());
            QTRY_COMPARE(rows(w).size(), 5);
            // Places of the outputs taken, as by copies held open in another program.
            QVERIFY(QDir().mkpath(out.filePath(copy_name(w, taken))));
            QVERIFY(QDir().mkpath(out.filePath(QString::fromUtf8(merged_file_name))));
            QVERIFY(QDir().mkpath(out.filePath(QString::fromUtf8(index_file_name))));
            run_to_the_end(w);
            QCOMPARE(answers->criticals.size(), 1);

            // Without the files known to fail, the run goes on to the merged file and the
            // index.
            answers->choice_answers = {"Ohne sie nummerieren"};
            run_to_the_end(w);
            QCOMPARE(answers->criticals.size(), 2);

            // An output folder that cannot be made: a file holds its name.
            QVERIFY(QDir(out).removeRecursively());
            write_file(out.path(), "kein Ordner");
            run_to_the_end(w);
            QCOMPARE(answers->criticals.size(), 3);
        }
        const QString log = log_text();
        QVERIFY2(client_names_in(log).isEmpty(), qPrintable(log));
        QVERIFY2(log.contains(" ERROR PDF-Verarbeitung: Der Ausgabeordner „[PFAD]“ kann nicht "
                              "angelegt werden.\n"),
                 qPrintable(log));
        // The label that does not fit on the small page fails in both runs of the files.
        const int logged = int(log.count(
            QRegularExpression("^\\S+ \\S+ ERROR ", QRegularExpression::MultilineOption)));
        QCOMPARE(logged, 9);
        QCOMPARE(log.count(" ERROR Anlagenverzeichnis: "), 1);
        QCOMPARE(log.count(" ERROR PDF-Zusammenführung: "), 1);
        if (!automatic) {
            QTest::qWait(500);
            QCOMPARE(reports().size(), reports_before);
            return;
        }
        QTRY_COMPARE(reports().size(), reports_before + logged);
        for (const ReceivedRequest& report : reports().mid(reports_before)) {
            const QString raw = QString::fromUtf8(report.body);
            const ordered_json body = ordered_json::parse(report.body.toStdString());
            QVERIFY2(client_names_in(raw).isEmpty(), qPrintable(raw));
            QVERIFY2(client_names_in(decoded(body)).isEmpty(), qPrintable(decoded(body)));
        }
    }
};

LUMAREK_GUI_TEST_MAIN(ClientNamesTest)
#include "client_names_test.moc"
