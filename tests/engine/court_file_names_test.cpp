/*
 * Checks the file names built for court filing from a prefix, a number and the source name, and
 * the rules that a given name breaks. The data rows go through cleaning, padding and cutting one
 * at a time, and each result is also put through refused_name_rules(), so the two functions must
 * agree. Further tests cover whole lists, where order and uniqueness matter.
 */
#include "engine/rules/court_file_names.h"

#include <QtTest>

using namespace lumarek;

class CourtFileNamesTest : public QObject {
    Q_OBJECT
  private slots:
    void names_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("largest");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected");
        // The largest number, 12, has two digits, so 3 is written as 03.
        QTest::newRow("padded to the largest number")
            << "Anlage K" << 3 << 12 << "Kaufvertrag vom 1.3.2024 (Kopie).pdf"
            << "Anlage_K_03_Kaufvertrag_vom_1_3_2024_Kopie.pdf";
        QTest::newRow("German letters stay") << "Anlage" << 1 << 9 << "Übersicht Größe.PDF"
                                             << "Anlage_1_Übersicht_Größe.pdf";
        QTest::newRow("Latin letters lose their marks")
            << "Anlage" << 1 << 1 << "Café Łódź – Øre.pdf"
            << "Anlage_1_Cafe_Lodz_Ore.pdf";
        // Nothing is left of the description, so the name ends after the number, without a
        // trailing underscore.
        QTest::newRow("no Latin letter at all") << "Anlage" << 7 << 7 << "Договор.pdf"
                                                << "Anlage_7.pdf";
        // Three digits because of the 100, and the hyphens at both ends of the description go.
        QTest::newRow("no prefix") << "" << 4 << 100 << "-Brief-.pdf"
                                   << "004_Brief.pdf";
        QTest::newRow("prefix cleaned too") << " Anlage  K. " << 2 << 2 << "a.pdf"
                                            << "Anlage_K_2_a.pdf";
        // Of the 84 characters allowed, ".pdf" takes 4 and "Anlage_K_10_" takes 12, which leaves
        // 68 for the description; prefix and number are never shortened here.
        QTest::newRow("long names are cut in the description")
            << "Anlage K" << 10 << 10 << QString(200, u'x') + ".pdf"
            << "Anlage_K_10_" + QString(84 - 4 - 12, u'x') + ".pdf";
    }
    void names() {
        QFETCH(QString, prefix);
        QFETCH(int, number);
        QFETCH(int, largest);
        QFETCH(QString, source);
        QFETCH(QString, expected);
        // The second file is there only to bring the largest number into the list, since that sets
        // the padding for the first.
        const QStringList names =
            court_file_names(prefix, {number, largest}, {source, "anders.pdf"});
        QCOMPARE(names[0], expected);
        // Counts code points, not UTF-16 units.
        QVERIFY(names[0].toUcs4().size() <= mailbox_name_limit);
        QVERIFY(refused_name_rules(names[0]).isEmpty());
    }

    // Sorting the names keeps the list's order, and no two differ in letter case only.
    void names_sort_in_order_and_are_unique() {
        const QStringList names =
            court_file_names("Anlage", {1, 2, 10, 11}, {"b.pdf", "B.PDF", "a.pdf", "a.pdf"});
        QCOMPARE(names, QStringList({"Anlage_01_b.pdf", "Anlage_02_B.pdf", "Anlage_10_a.pdf",
                                     "Anlage_11_a.pdf"}));
        // With the same number on both files the names would differ in case only, so the second
        // gets "_2". Above, "b" and "B" need no suffix because their numbers already differ.
        const QStringList same = court_file_names("", {1, 1}, {"Akte.pdf", "akte.pdf"});
        QCOMPARE(same, QStringList({"1_Akte.pdf", "1_akte_2.pdf"}));
        QStringList sorted = names;
        sorted.sort();
        QCOMPARE(sorted, names);
    }

    void refused_rules() {
        QCOMPARE(refused_name_rules("Anlage_K_1-Vertrag.pdf"), QStringList());
        QCOMPARE(refused_name_rules("Vertrag (Kopie) 1.3.pdf"),
                 QStringList({"Zeichen außer Buchstaben, Ziffern, „_“ und „-“: Leerzeichen, "
                              "„(“, „)“",
                              "ein Punkt außer vor der Endung"}));
        // 81 letters and the 4 characters of ".pdf" make 85, one too many; the umlaut counts as a
        // single character.
        const QString long_name = QString(81, u'ä') + ".pdf";
        QCOMPARE(refused_name_rules(long_name), QStringList({"85 statt höchstens 84 Zeichen"}));
    }
};

QTEST_GUILESS_MAIN(CourtFileNamesTest)
#include "court_file_names_test.moc"
