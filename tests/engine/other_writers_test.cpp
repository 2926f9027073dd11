#include "engine/run/batch_run.h"
#include "engine/run/file_facts.h"
#include "tests/engine/readback.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace lumarek;
using namespace lumarek::testing;

namespace {

// Real documents with outlines, links and object streams: Debian's R manuals (r-doc-pdf).
const QString manuals = "/usr/share/R/doc/manual";
const QStringList manual_names = {"R-FAQ", "R-intro"};

// A step of a writer: the program, then its arguments, in which {in}, {out} and {work}
// stand for the manual, the file written and a folder for intermediate files.
using Steps = QList<QStringList>;

QStringList sorted_words(const QString& pdf, int page) {
    QStringList words;
    for (const Word& word : words_on_page(pdf, page))
        words << word.text;
    std::sort(words.begin(), words.end());
    return words;
}

} // namespace

// Files users get from other programs: the first two pages of a longer document, cut out
// and written again by qpdf, Ghostscript or poppler, each numbered by a run and read back.
class OtherWritersTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString src() const { return dir.filePath("src"); }

    // Runs the writer's steps for each manual; the names of the files written, in `src`.
    QStringList write_cuts(const Steps& steps) {
        QStringList names;
        for (const QString& manual : manual_names) {
            const QString name = manual + ".pdf";
            const QString work = dir.filePath("work-" + manual);
            QDir().mkpath(work);
            for (QStringList step : steps) {
                step.replaceInStrings("{in}", QDir(manuals).filePath(name));
                step.replaceInStrings("{out}", QDir(src()).filePath(name));
                step.replaceInStrings("{work}", work);
                const ToolRun run = run_tool(step.takeFirst(), step);
                if (run.exit_code != 0) {
                    qWarning("%s", run.err.constData());
                    return {};
                }
            }
            names << name;
        }
        return names;
    }

  private slots:
    void initTestCase() {
        if (!readers_available())
            QSKIP("poppler-utils and qpdf are needed to read files back");
        for (const char* tool : {"gs", "pdfseparate", "pdfunite"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                QSKIP("Ghostscript and poppler-utils write the files of this test");
        for (const QString& manual : manual_names)
            if (!QFile::exists(QDir(manuals).filePath(manual + ".pdf")))
                QSKIP("Debian's r-doc-pdf holds the documents this test cuts pages from");
    }
    void init() {
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(src());
    }

    // qpdf keeps the objects of the pages it leaves out as null, in object streams too,
    // where the original has them there or it makes its own; the file is still sound.
    void copies_read_back_whole_data() {
        QTest::addColumn<Steps>("steps");
        QTest::newRow("qpdf, structure kept")
            << Steps{{"qpdf", "{in}", "--pages", ".", "1-2", "--", "{out}"}};
        QTest::newRow("qpdf, object streams generated") << Steps{
            {"qpdf", "{in}", "--pages", ".", "1-2", "--", "--object-streams=generate", "{out}"}};
        QTest::newRow("qpdf, linearised")
            << Steps{{"qpdf", "{in}", "--pages", ".", "1-2", "--", "--linearize", "{out}"}};
        QTest::newRow("qpdf, pages only") << Steps{{"qpdf", "--empty", "--pages", "{in}", "1-2",
                                                    "--", "--object-streams=generate", "{out}"}};
        QTest::newRow("Ghostscript pdfwrite")
            << Steps{{"gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                      "-dFirstPage=1", "-dLastPage=2", "-sOutputFile={out}", "{in}"}};
        QTest::newRow("pdfunite") << Steps{
            {"pdfseparate", "-f", "1", "-l", "2", "{in}", "{work}/page-%d.pdf"},
            {"pdfunite", "{work}/page-1.pdf", "{work}/page-2.pdf", "{out}"}};
    }
    void copies_read_back_whole() {
        QFETCH(Steps, steps);
        const QStringList names = write_cuts(steps);
        QCOMPARE(names.size(), manual_names.size());
        // The window marks a file it finds no copy can be written of before the run.
        for (const QString& name : names) {
            const FileFacts facts = file_facts(QDir(src()).filePath(name).toStdString());
            QVERIFY2(facts.numberable(), qPrintable(name + ": " + facts.failure.c_str()));
        }

        Options values;
        values.prefix = "Anlage";
        const NumberingOptions options = numbering_options(values);
        const BatchResult result = run_batch({src(), names, options});
        QVERIFY2(all_written(result), qPrintable(error_lines(result).join('\n')));
        for (int i = 0; i < names.size(); ++i) {
            const QString source = QDir(src()).filePath(names[i]);
            const QString copy = QDir(result.out).filePath(names[i]);
            QCOMPARE(qpdf_problems(copy), QString());
            QCOMPARE(poppler_page_count(copy), poppler_page_count(source));
            // Every word of each page is still there, beside the label.
            for (int page = 0; page < poppler_page_count(source); ++page) {
                QStringList expected = sorted_words(source, page)
                                       << "Anlage" << QString::number(i + 1);
                std::sort(expected.begin(), expected.end());
                QCOMPARE(sorted_words(copy, page), expected);
            }
        }
    }
};

QTEST_GUILESS_MAIN(OtherWritersTest)
#include "other_writers_test.moc"
