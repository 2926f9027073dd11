/*
 * Exercises work done off the GUI thread: BackgroundJob, which runs a function on a thread pool
 * and hands its result back, file_facts(), which tells whether a file opens and how its pages
 * measure, and SourceSet, which learns such facts for the files of a folder. The job tests hold
 * the work in a Gate, replace, cancel or destroy the job meanwhile, then open the gate and look at
 * what was delivered. Delivery needs the event loop, hence the QTRY macros and the short waits
 * after the pool has finished.
 */
#include "engine/run/file_facts.h"
#include "tests/engine/readback.h"
#include "tests/support/test_files.h"
#include "ui/background/background_job.h"
#include "ui/sources/source_set.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <memory>

using namespace lumarek;
using namespace lumarek::testing;

namespace {

// Holds a job on its thread until the test lets it go.
struct Gate {
    // Both flags are atomic because the test's thread and a pool thread use them at the same time.
    std::atomic_bool open = false;
    std::atomic_bool entered = false;
    // Sets entered before it starts polling, so a test that sees the flag knows the job has its
    // thread and will stay there until open is set.
    void pass() {
        entered = true;
        while (!open)
            QThread::msleep(1);
    }
};

fixture::Document pages_of(int count) {
    fixture::Document doc;
    doc.pages.assign(size_t(count), text_page());
    return doc;
}

} // namespace

class BackgroundWorkTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    QThreadPool pool;

    QString file(const QString& name) const { return dir->filePath(name); }

  private slots:
    // Puts the thread count back to two for each row, since one test lowers it. Two threads let a
    // newer job finish while the older one still sits in its gate.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        pool.setMaxThreadCount(2);
    }
    void cleanup() { QVERIFY(pool.waitForDone(30000)); }

    // A newer job replaces one under way: the older is told to stop and what it hands
    // back is dropped; the newer one's result arrives on the GUI thread.
    void newer_job_replaces_an_older_one() {
        BackgroundJob job(&pool);
        Gate gate;
        std::atomic_bool older_saw_stop = false;
        QList<int> delivered;
        QThread* delivered_on = nullptr;
        job.run(
            [&](const std::atomic_bool& stop) {
                gate.pass();
                // Read after the gate, thus after the second run(), so a true value shows that the
                // replacement reached a job already under way.
                older_saw_stop = stop.load();
                return 1;
            },
            [&](int result) { delivered << result; });
        // Without this wait the second run() could come before the older job has begun, and the
        // test would show the case of a job still queued.
        QTRY_VERIFY(gate.entered);
        job.run([](const std::atomic_bool&) { return 2; },
                [&](int result) {
                    delivered << result;
                    delivered_on = QThread::currentThread();
                });
        // The gate is still shut here, so the older job is running: busy() speaks of the newest
        // job alone.
        QTRY_VERIFY(!job.busy());
        gate.open = true;
        QVERIFY(pool.waitForDone(30000));
        // A finished pool does not mean a handled delivery. Turning the event loop once more gives
        // a stray 1 the chance to show up in the list.
        QTest::qWait(20);
        QCOMPARE(delivered, QList<int>{2});
        QCOMPARE(delivered_on, QThread::currentThread());
        QVERIFY(older_saw_stop);
    }

    // Jobs replaced while they wait for a thread are never begun.
    void replaced_jobs_waiting_for_a_thread_never_begin() {
        pool.setMaxThreadCount(1);
        BackgroundJob blocker(&pool);
        Gate gate;
        blocker.run(
            [&](const std::atomic_bool&) {
                gate.pass();
                return 0;
            },
            [](int) {});
        QTRY_VERIFY(gate.entered);
        BackgroundJob job(&pool);
        std::atomic_int begun = 0;
        QList<int> delivered;
        // The blocker holds the one thread, so jobs 1 and 2 are replaced while queued and job 3
        // runs alone: begun ends at 1. The loop variable is captured by value because the work
        // starts after the loop has ended.
        for (int i = 1; i <= 3; ++i)
            job.run(
                [&, i](const std::atomic_bool&) {
                    ++begun;
                    return i;
                },
                [&](int result) { delivered << result; });
        gate.open = true;
        QTRY_VERIFY(!job.busy());
        QCOMPARE(delivered, QList<int>{3});
        QCOMPARE(begun.load(), 1);
    }

    // Cancelling, or the owner going away, drops what the job hands back.
    void cancelled_or_orphaned_job_delivers_nothing_data() {
        QTest::addColumn<bool>("owner_goes");
        QTest::newRow("cancelled") << false;
        QTest::newRow("owner destroyed") << true;
    }
    void cancelled_or_orphaned_job_delivers_nothing() {
        QFETCH(bool, owner_goes);
        auto job = std::make_unique<BackgroundJob>(&pool);
        Gate gate;
        bool delivered = false;
        job->run(
            [&](const std::atomic_bool&) {
                gate.pass();
                return 1;
            },
            [&](int) { delivered = true; });
        QTRY_VERIFY(gate.entered);
        // One row destroys the BackgroundJob while its work sits in the gate, so the work has to
        // finish without that object.
        if (owner_goes)
            job.reset();
        else
            job->cancel();
        gate.open = true;
        QVERIFY(pool.waitForDone(30000));
        QTest::qWait(20);
        QVERIFY(!delivered);
        if (job)
            QVERIFY(!job->busy());
    }

    void facts_of_a_file_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<int>("pages");
        fixture::Document mixed = pages_of(2);
        mixed.pages[1].media_box = "0 0 300 200";
        mixed.pages[1].rotate = 90;
        QTest::newRow("two pages, one turned")
            << QByteArray::fromStdString(fixture::pdf_bytes(mixed)) << true << 2;
        QTest::newRow("no PDF") << QByteArray("kein PDF") << false << 0;
        QTest::newRow("empty") << QByteArray() << false << 0;
        const std::string whole = fixture::pdf_bytes(pages_of(3));
        QTest::newRow("cut off") << QByteArray::fromStdString(whole.substr(0, whole.size() / 2))
                                 << false << 0;
    }
    void facts_of_a_file() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, opens);
        QFETCH(int, pages);
        write_file(file("a.pdf"), bytes);
        const FileFacts facts = file_facts(file("a.pdf").toStdString());
        QCOMPARE(facts.opens, opens);
        QCOMPARE(facts.page_count(), pages);
        QCOMPARE(facts.failure.empty(), opens);
        QVERIFY(!facts.signed_file);
        // The box is 300 wide and 200 high; a quarter turn swaps the two.
        if (pages == 2) {
            // As displayed: the turned page stands on its short side.
            QCOMPARE(facts.page_sizes[1].width, 200.0);
            QCOMPARE(facts.page_sizes[1].height, 300.0);
        }
        QVERIFY(!file_facts(file("fehlt.pdf").toStdString()).opens);
    }

    // The set follows the folder on disk: a file added is learned, a file deleted is
    // marked as one that does not open, a file rewritten is learned anew.
    void set_follows_the_folder_on_disk() {
        write_fixture(file("a.pdf"), pages_of(2));
        write_fixture(file("b.pdf"), pages_of(1));
        SourceSet sources;
        sources.take(dir->path(), {"a.pdf", "b.pdf"});
        // take() returns before the files are learned, so the set cannot know them yet.
        QVERIFY(!sources.knows(dir->path(), {"a.pdf", "b.pdf"}));
        QTRY_VERIFY(sources.knows(dir->path(), {"a.pdf", "b.pdf"}));
        QCOMPARE(sources.facts("a.pdf")->page_count(), 2);

        write_fixture(file("c.pdf"), pages_of(4));
        // No second take() names c.pdf: the set finds it by watching the folder.
        QTRY_VERIFY(sources.facts("c.pdf"));
        QCOMPARE(sources.facts("c.pdf")->page_count(), 4);

        QVERIFY(QFile::remove(file("b.pdf")));
        QTRY_VERIFY(!sources.facts("b.pdf")->opens);
        QVERIFY(!sources.facts("b.pdf")->failure.empty());

        write_fixture(file("a.pdf"), pages_of(5));
        QTRY_COMPARE(sources.facts("a.pdf")->page_count(), 5);
        // The deleted b.pdf still counts as known, because not opening is a fact about it as well.
        QVERIFY(sources.knows(dir->path(), {"a.pdf", "b.pdf", "c.pdf"}));
    }

    // Asked again for files it knows, the set answers at once; another folder forgets
    // the facts of the one before.
    void set_learns_each_folder_once() {
        write_fixture(file("a.pdf"), pages_of(2));
        const QString other = file("anders");
        QDir().mkpath(other);
        write_fixture(QDir(other).filePath("a.pdf"), pages_of(3));
        SourceSet sources;
        QSignalSpy learned(&sources, &SourceSet::changed);
        sources.take(dir->path(), {"a.pdf"});
        QTRY_COMPARE(learned.size(), 1);
        sources.take(dir->path(), {"a.pdf"});
        // Time for a needless second learning to announce itself through the signal.
        QTest::qWait(50);
        QCOMPARE(learned.size(), 1);

        sources.take(other, {"a.pdf"});
        // Both folders hold an a.pdf, so facts kept by name alone would give the old file's two
        // pages for the new one's three.
        QVERIFY(!sources.facts("a.pdf"));
        QTRY_VERIFY(sources.knows(other, {"a.pdf"}));
        QCOMPARE(sources.facts("a.pdf")->page_count(), 3);
        QVERIFY(!sources.knows(dir->path(), {"a.pdf"}));
    }
};

QTEST_MAIN(BackgroundWorkTest)
#include "background_work_test.moc"
