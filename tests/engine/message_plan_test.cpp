/*
 * Runs plan_messages over a table of attachment sizes and compares the whole plan with the
 * expected one. Each row supplies the sizes, a file limit and the bytes already taken in the first
 * message. In the expected entries, the numbers are the start index, the count of sizes covered,
 * total bytes and total files, followed by a flag set for a size that exceeds the limit by itself.
 */
#include "engine/rules/message_plan.h"

#include <QtTest>

using namespace lumarek;

using Plan = std::vector<PlannedMessage>;
using Sizes = std::vector<std::uint64_t>;

class MessagePlanTest : public QObject {
    Q_OBJECT

  private slots:
    void plans_messages_data() {
        QTest::addColumn<Sizes>("sizes");
        QTest::addColumn<int>("file_limit");
        QTest::addColumn<std::uint64_t>("first_bytes");
        QTest::addColumn<Plan>("expected");
        // Limit of 10 bytes throughout.
        QTest::newRow("none") << Sizes{} << 1000 << std::uint64_t(0) << Plan{};
        QTest::newRow("all fit") << Sizes{3, 3, 4} << 1000 << std::uint64_t(0)
                                 << Plan{{0, 3, 10, 3, false}};
        // 3 + 3 + 5 would be 11, so the third size opens a new message at index 2, where 5 + 2
        // gives 7.
        QTest::newRow("one byte over starts the next")
            << Sizes{3, 3, 5, 2} << 1000 << std::uint64_t(0)
            << Plan{{0, 2, 6, 2, false}, {2, 2, 7, 2, false}};
        QTest::newRow("file limit")
            << Sizes{1, 1, 1, 1, 1} << 2 << std::uint64_t(0)
            << Plan{{0, 2, 2, 2, false}, {2, 2, 2, 2, false}, {4, 1, 1, 1, false}};
        QTest::newRow("too large alone, between others")
            << Sizes{4, 11, 4} << 1000 << std::uint64_t(0)
            << Plan{{0, 1, 4, 1, false}, {1, 1, 11, 1, true}, {2, 1, 4, 1, false}};
        QTest::newRow("too large first") << Sizes{12, 5} << 1000 << std::uint64_t(0)
                                         << Plan{{0, 1, 12, 1, true}, {1, 1, 5, 1, false}};
        // The 3 reserved bytes plus 4 make 7, and another 4 would reach 11. The reserved entry
        // also counts as a file, hence 2 files for one size.
        QTest::newRow("index takes room in the first")
            << Sizes{4, 4, 4} << 1000 << std::uint64_t(3)
            << Plan{{0, 1, 7, 2, false}, {1, 2, 8, 2, false}};
        QTest::newRow("index and file limit") << Sizes{1, 1, 1} << 2 << std::uint64_t(1)
                                              << Plan{{0, 1, 2, 2, false}, {1, 2, 2, 2, false}};
    }

    void plans_messages() {
        QFETCH(Sizes, sizes);
        QFETCH(int, file_limit);
        QFETCH(std::uint64_t, first_bytes);
        QFETCH(Plan, expected);
        const Plan plan = plan_messages(sizes, 10, file_limit, first_bytes, first_bytes ? 1 : 0);
        // A length mismatch ends the test here, so the loop can't index past the end of expected.
        QCOMPARE(plan.size(), expected.size());
        for (std::size_t i = 0; i < plan.size(); ++i)
            QVERIFY2(plan[i] == expected[i], qPrintable(QString("message %1").arg(i + 1)));
    }
};

QTEST_GUILESS_MAIN(MessagePlanTest)
#include "message_plan_test.moc"
