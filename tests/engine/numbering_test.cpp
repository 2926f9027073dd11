/*
 * Checks the rules that turn stored settings into numbering options, and those options into
 * numbers, label texts and places on the page. The cases build a small settings value, pass it
 * through numbering_of where options are needed, and compare the result with a value worked out by
 * hand; no PDF is opened. Page numbers are counted over three imaginary files, so the running
 * total of earlier pages is tested along with the offset inside a file. The cases share no state,
 * so their order does not matter.
 */
#include "engine/rules/numbering.h"
#include "engine/rules/numbering_options.h"
#include "engine/stamp/stamping.h"
#include "tests/engine/stored_numbering.h"

#include <QtTest>

using namespace lumarek;

namespace {

Settings pages_settings(const char* mode, int start) {
    Settings s = {{"start_no", 1}, {"page_numbering", true}, {"page_start_no", start}};
    // A null mode leaves the key out of the settings, which is another case than a key that holds
    // a text.
    if (mode)
        s["page_number_mode"] = mode;
    return s;
}

// Page numbers of three files of 2, 3 and 1 pages, as a batch run counts them.
QString numbers_of_three_files(const Settings& s) {
    // page_numbering is empty when page numbering is off, so this dereference relies on settings
    // that switch it on, as pages_settings does.
    const PageNumbering numbering = *numbering_of(s).page_numbering;
    QStringList files;
    long long before = 0;
    // For these files `before` is 0, 2 and 5. Counting continuously from 1, the first page of the
    // second file gets 1 + 2 + 0 = 3.
    for (int pages : {2, 3, 1}) {
        QStringList numbers;
        for (int offset = 0; offset < pages; ++offset)
            numbers << QString::number(page_number(numbering, offset, before));
        files << numbers.join(' ');
        // Added after the file's own numbers are made, because page_number takes the pages of the
        // files before this one, without its own.
        before += pages;
    }
    return files.join(" | ");
}

} // namespace

// Qt Test runs the private slots as cases. A slot whose name ends in _data fills a table, and the
// slot of the same name without that ending runs once per row.
class NumberingTest : public QObject {
    Q_OBJECT
  private slots:
    void attachment_numbers() {
        // The number is the start plus the index counted from 0: 5 + 0 = 5 here, and 5 + 2 = 7 for
        // the third file.
        QCOMPARE(attachment_number(numbering_of({{"start_no", 5}}), 0), 5);
        QCOMPARE(attachment_number(numbering_of({{"start_no", 5}}), 2), 7);
        // A start of 0 is a real value and must not be replaced by the default.
        QCOMPARE(attachment_number(numbering_of({{"start_no", 0}}), 0), 0);
        // A stored fraction is cut off, not rounded: 5.9 counts from 5.
        QCOMPARE(attachment_number(numbering_of({{"start_no", 5.9}}), 0), 5);
    }

    void page_numbers_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("expected");
        QTest::newRow("continuous") << "Über alle Anhänge fortlaufend" << 1 << "1 2 | 3 4 5 | 6";
        QTest::newRow("per attachment") << "Pro Anhang neu beginnen" << 1 << "1 2 | 1 2 3 | 1";
        QTest::newRow("continuous from 0")
            << "Über alle Anhänge fortlaufend" << 0 << "0 1 | 2 3 4 | 5";
        // QString() is null rather than empty. page_numbers passes it on as a null pointer, so the
        // settings carry no mode at all.
        QTest::newRow("absent mode") << QString() << 1 << "1 2 | 3 4 5 | 6";
        // The mode is matched letter by letter: with a small "p" the text is unknown and the count
        // runs on through the files, as with no mode.
        QTest::newRow("misspelt mode") << "pro Anhang neu beginnen" << 1 << "1 2 | 3 4 5 | 6";
    }
    void page_numbers() {
        QFETCH(QString, mode);
        QFETCH(int, start);
        QFETCH(QString, expected);
        // Held in a variable so that the raw pointer handed to pages_settings stays valid while
        // the settings are built.
        const QByteArray utf8 = mode.toUtf8();
        QCOMPARE(
            numbers_of_three_files(pages_settings(mode.isNull() ? nullptr : utf8.data(), start)),
            expected);
    }

    void page_start_defaults_to_one() {
        // Neither start nor mode is stored. The result 1 + 0 + 4 = 5 shows both defaults at once:
        // start at 1 and count on over the 4 pages before.
        QCOMPARE(page_number(*numbering_of({{"page_numbering", true}}).page_numbering, 0, 4), 5);
    }

    // Page numbering is on for any true value, and off for the rest, as stored values read.
    void page_numbering_follows_truthiness() {
        // The quoted text "false" and the list [0] count as on because they are not empty; what
        // they contain plays no part.
        for (const char* on : {"true", "1", "\"false\"", "[0]"})
            QVERIFY2(numbering_of({{"page_numbering", Settings::parse(on)}}).page_numbering, on);
        // Empty texts and empty objects are off like false, 0 and null. The value under test is
        // also the failure message, so a failing one is named.
        for (const char* off : {"false", "0", "\"\"", "null", "{}"})
            QVERIFY2(!numbering_of({{"page_numbering", Settings::parse(off)}}).page_numbering, off);
    }

    // The page number joins the label only when both positions name the same text.
    void page_number_joins_the_label_at_the_same_position() {
        const auto joined = [](const char* label, const char* page) {
            return numbering_of(
                       {{"position", label}, {"page_numbering", true}, {"page_position", page}})
                .page_numbering->joined;
        };
        QVERIFY(joined("Unten rechts", "Unten rechts"));
        QVERIFY(!joined("Unten rechts", "Unten mittig"));
        // Both read as bottom right, but they are not the same name.
        QVERIFY(!joined("Unten rechts", "unten rechts"));
        // An absent page position is "Unten mittig".
        QVERIFY(numbering_of({{"position", "Unten mittig"}, {"page_numbering", true}})
                    .page_numbering->joined);
    }

    void labels_data() {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("label");
        QTest::newRow("space") << R"({"prefix":"Anhang","separator":"Leerzeichen"})" << 7
                               << "Anhang 7";
        QTest::newRow("line break")
            << R"({"prefix":"Anhang","separator":"Zeilenumbruch"})" << 7 << "Anhang\n7";
        // Without a prefix the separator goes too; otherwise the label would start with an empty
        // line.
        QTest::newRow("empty prefix") << R"({"prefix":"","separator":"Zeilenumbruch"})" << 7 << "7";
        QTest::newRow("absent prefix") << R"({})" << 7 << "7";
        // The prefix keeps its own spaces and the default separator adds one more, hence two
        // spaces before the 7.
        QTest::newRow("prefix not trimmed") << R"({"prefix":" Anlage K "})" << 7 << " Anlage K  7";
        // A separator name that is not known falls back to a space.
        QTest::newRow("unknown separator") << R"({"prefix":"A","separator":"Tab"})" << 7 << "A 7";
        QTest::newRow("negative number") << R"({"prefix":"A"})" << -3 << "A -3";
    }
    void labels() {
        QFETCH(QString, settings);
        QFETCH(int, number);
        QFETCH(QString, label);
        const Settings s = Settings::parse(settings.toStdString());
        QCOMPARE(QString::fromStdString(number_label(numbering_of(s), number)), label);
    }

    void positions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("band");
        QTest::addColumn<int>("align");
        // The enum values go through the table as int, a type Qt's meta-type system knows without
        // registration.
        const int top = int(Band::Top), bottom = int(Band::Bottom);
        QTest::newRow("Oben links") << "Oben links" << top << int(Align::Left);
        QTest::newRow("Oben mittig") << "Oben mittig" << top << int(Align::Centre);
        QTest::newRow("Oben rechts") << "Oben rechts" << top << int(Align::Right);
        QTest::newRow("Unten links") << "Unten links" << bottom << int(Align::Left);
        QTest::newRow("Unten mittig") << "Unten mittig" << bottom << int(Align::Centre);
        QTest::newRow("Unten rechts") << "Unten rechts" << bottom << int(Align::Right);
        // "Oben" is matched with its capital, so this name falls to the bottom band, while "links"
        // is still recognised. Band and alignment are read independently.
        QTest::newRow("lower-case o") << "oben links" << bottom << int(Align::Left);
        // With nothing recognised the result is bottom right, the fallback of both parts.
        QTest::newRow("empty") << "" << bottom << int(Align::Right);
        // "Oben" need not be a whole word: "Obenauf" still means the top band.
        QTest::newRow("other text") << "Obenauf mittig" << top << int(Align::Centre);
    }
    void positions() {
        QFETCH(QString, name);
        QFETCH(int, band);
        QFETCH(int, align);
        const Placement p = read_position(name.toStdString());
        QCOMPARE(int(p.band), band);
        QCOMPARE(int(p.align), align);
    }

    // The worked A4 numbers: W = 595.28, H = 841.89, fs = 10, margins 28.35.
    void label_boxes_data() {
        QTest::addColumn<QString>("position");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("align");
        QTest::newRow("7 bottom right") << "Unten rechts" << 1 << int(TextAlign::Right);
        QTest::newRow("two lines top left") << "Oben links" << 2 << int(TextAlign::Left);
        QTest::newRow("two lines bottom centre") << "Unten mittig" << 2 << int(TextAlign::Centre);
    }
    void label_boxes() {
        QFETCH(QString, position);
        QFETCH(int, lines);
        QFETCH(int, align);
        const FontMetrics metrics{1.075, -0.299};
        // The descender is negative, so the height of a line per unit of font size is the
        // difference of the two metrics: 1.075 + 0.299 = 1.374.
        const double d = 1.075 + 0.299;
        const LabelBox placed = label_box({595.28, 841.89}, read_position(position.toStdString()),
                                          lines, {10, 28.35, 28.35}, metrics);
        // The visible text is 13.74 high for one line at size 10, and 20.75 × 1.374 = 28.5105 for
        // two.
        const double visible = lines == 1 ? 10 * d : 20.75 * d;
        const double h = lines == 1 ? 21 : 36;
        const double top = position.startsWith("Oben") ? 28.35 : 813.54 - visible;
        // Whatever the alignment, the box spans the page between the side margins, up to 595.28 -
        // 28.35 = 566.93. Left, centre or right comes from the text alignment inside it.
        QCOMPARE(placed.box.left, 28.35);
        QCOMPARE(placed.box.right, 566.93);
        QVERIFY(qAbs(placed.box.top - top) < 1e-9);
        QVERIFY(qAbs(placed.box.bottom - (top + h)) < 1e-9);
        QCOMPARE(int(placed.align), align);
    }

    void helvetica_metrics_are_muPDFs() {
        const FontMetrics metrics = helvetica_metrics();
        QVERIFY(qAbs(metrics.ascender - 1.075) < 1e-6);
        // The descender lies below the baseline and is negative, so adding 0.299 must give nearly
        // zero.
        QVERIFY(qAbs(metrics.descender + 0.299) < 1e-6);
    }
};

QTEST_GUILESS_MAIN(NumberingTest)
#include "numbering_test.moc"
