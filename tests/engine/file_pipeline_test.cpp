#include "engine/rules/numbering_options.h"
#include "engine/run/file_pipeline.h"
#include "tests/engine/readback.h"
#include "tests/engine/stored_numbering.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace lumarek;
using namespace lumarek::testing;

namespace {

// Overlap check and shrinking are both on by default; tests lay their changes over that.
Settings step_settings(const Settings& extra = Settings::object()) {
    Settings s = {{"start_no", 1},           {"prefix", ""},          {"position", "Unten rechts"},
                  {"font_size", 10.0},       {"margin_x", 24.09},     {"margin_y", 24.09},
                  {"page_numbering", false}, {"check_overlap", true}, {"shrink_content", true}};
    s.update(extra);
    return s;
}

} // namespace

class FilePipelineTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString file(const QString& name) const { return dir.filePath(name); }

  private slots:
    // Shrinking works from the check's findings: without the check, or without shrinking,
    // no survey is asked for and the content keeps its size.
    void only_shrinking_with_the_check_takes_a_survey_data() {
        QTest::addColumn<bool>("check");
        QTest::addColumn<bool>("shrink");
        QTest::addColumn<bool>("survey_at_hand");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<double>("scale");
        QTest::newRow("check and shrink") << true << true << true << true << 0.9;
        // The lookup is called but has nothing to give, so the content keeps its full size, 1.0,
        // instead of the step failing.
        QTest::newRow("no survey to be had") << true << true << false << true << 1.0;
        QTest::newRow("check only") << true << false << true << false << 1.0;
        // A survey would be at hand, yet it must not even be asked for: shrinking alone is not
        // enough.
        QTest::newRow("shrink without check") << false << true << true << false << 1.0;
    }
    void only_shrinking_with_the_check_takes_a_survey() {
        QFETCH(bool, check);
        QFETCH(bool, shrink);
        QFETCH(bool, survey_at_hand);
        const NumberingOptions options =
            numbering_of(step_settings({{"check_overlap", check}, {"shrink_content", shrink}}));
        bool asked = false;
        // The lambda captures `asked` by reference, so a call leaves a trace even when it returns
        // no survey.
        const std::optional<FileSurvey> survey =
            survey_to_make_room(options, [&]() -> std::optional<FileSurvey> {
                asked = true;
                if (!survey_at_hand)
                    return std::nullopt;
                FileSurvey made;
                // One covered page and a scale of 0.9, the value that the first data row expects
                // back.
                made.covered_pages = {0};
                made.content_scale = 0.9;
                return made;
            });
        // QTEST compares with the data column of that name, which is why `asked` and `scale` are
        // not fetched above.
        QTEST(asked, "asked");
        QTEST(content_scale_of(survey), "scale");
    }

    // A signed file is opened as a working copy beside its copy; when stamping it fails,
    // nothing of it is left in the output folder.
    void failed_stamping_leaves_no_working_copy() {
        write_fixture(file("plain.pdf"), one_page(text_page("Vertrag")));
        // An empty result means that the file could not be signed; the test is then skipped, as an
        // unsigned file would not show the behaviour in question.
        const QString nss = sign_pdf(file("plain.pdf"), file("vertrag.pdf"), file("signing"));
        if (nss.isEmpty())
            QSKIP("openssl, NSS's certutil and pk12util and pdfsig are needed to sign a file");
        QDir().mkpath(file("out"));
        // A character the label's font lacks: stamping fails once the file is open.
        const NumberingOptions options = numbering_of(step_settings({{"prefix", "漢"}}));
        const SurveyLookup none = [] { return std::optional<FileSurvey>(); };

        // Opening by hand first proves that a working copy really does appear in the folder.
        // Without this step, the empty folder after the failed run would say little.
        const OpenedSource opened =
            open_source({file("vertrag.pdf").toStdString()}, SourceUse::Number,
                        file("out/vertrag.pdf").toStdString());
        QVERIFY(opened.signature_kept);
        QVERIFY(opened.findings.signed_field);
        // Hidden files are counted too, here and in the checks below, so a working copy with a
        // hidden name cannot go unnoticed.
        QCOMPARE(QDir(file("out")).entryList(QDir::Files | QDir::Hidden).size(), 1);
        discard_working_copy(opened.doc);
        QVERIFY(QDir(file("out")).isEmpty(QDir::Files | QDir::Hidden));

        // The same source and target as above, now through the whole step: the exception must
        // reach the caller, and the working copy must be gone by then.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 number_source({file("vertrag.pdf").toStdString()},
                                               file("out/vertrag.pdf").toStdString(),
                                               {options, 0, 0}, none));
        QVERIFY(QDir(file("out")).isEmpty(QDir::Files | QDir::Hidden));
        QDir(file("signing")).removeRecursively();
    }
};

QTEST_GUILESS_MAIN(FilePipelineTest)
#include "file_pipeline_test.moc"
