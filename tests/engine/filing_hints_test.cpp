#include "engine/run/filing_hints.h"

#include <QtTest>

using namespace lumarek;

class FilingHintsTest : public QObject {
    Q_OBJECT
  private slots:
    void page_ranges_are_shortened() {
        QCOMPARE(page_ranges({}), QString());
        QCOMPARE(page_ranges({0}), QString("1"));
        QCOMPARE(page_ranges({2, 3, 4, 5, 6, 8}), QString("3–7, 9"));
        QCOMPARE(page_ranges({0, 2, 3, 9}), QString("1, 3–4, 10"));
    }

    // Over the limits of one message only, never at them.
    void message_limits() {
        QCOMPARE(message_hints(1000, 200'000'000, 200'000'000), QStringList());
        const QStringList hints = message_hints(1001, 231'400'000, 200'000'001);
        QCOMPARE(hints.size(), 3);
        QCOMPARE(hints[0], QString("Es sind 1001 Dateien; eine Nachricht an das Gericht darf "
                                   "höchstens 1000 Dateien enthalten."));
        QCOMPARE(hints[1], QString("Die Kopien sind zusammen 231 MB groß; eine Nachricht an das "
                                   "Gericht darf höchstens 200 MB enthalten."));
        QVERIFY(hints[2].startsWith("Alle_Anhänge_nummeriert.pdf ist 200 MB groß"));
    }

    void names_the_mailbox_refuses() {
        QCOMPARE(copy_name_hints("a.pdf", "Anlage_1_a.pdf"), QStringList());
        const QStringList hints = copy_name_hints("Vertrag 1.3.pdf", "Vertrag 1.3.pdf");
        QCOMPARE(hints.size(), 1);
        QVERIFY(hints[0].startsWith("Vertrag 1.3.pdf: Das besondere elektronische "
                                    "Anwaltspostfach nimmt den Dateinamen nicht an "
                                    "(Zeichen außer Buchstaben, Ziffern, „_“ und „-“: "
                                    "Leerzeichen; ein Punkt außer vor der Endung)."));
        QVERIFY(hints[0].contains("„Dateinamen für den elektronischen Rechtsverkehr“"));
    }

    void findings_become_hints() {
        SourceFindings findings;
        QCOMPARE(source_hints("a.pdf", findings), QStringList());
        findings.javascript = true;
        findings.embedded_files = true;
        findings.pages_without_text = {1, 2, 3, 6};
        QStringList hints = source_hints("a.pdf", findings);
        QCOMPARE(hints.size(), 3);
        for (const QString& hint : hints)
            QVERIFY(hint.startsWith("a.pdf: "));
        QVERIFY(hints[2].contains("Seite 2–4, 7 ohne Textebene"));
        // Searchable text is good practice, no rule since 2022: the hint says what is true
        // and names the option that adds it.
        QVERIFY(hints[2].contains("nicht durchsuchbar"));
        QVERIFY(hints[2].contains("„Gescannte Seiten durchsuchbar machen (Texterkennung)“"));
        for (const QString& hint : hints)
            QVERIFY2(!hint.contains("beanstanden"), qPrintable(hint));
    }

    // A signature kept in the copy needs no note, unless the certification forbids any
    // change or the merged file cannot carry it.
    void signature_hints_data() {
        QTest::addColumn<bool>("encrypted");
        QTest::addColumn<bool>("certified");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<bool>("merged");
        QTest::addColumn<QString>("expected");
        QTest::newRow("kept") << false << false << true << false << "";
        QTest::newRow("kept, merged")
            << false << false << true << true << "In Alle_Anhänge_nummeriert.pdf gilt die Signatur";
        QTest::newRow("certified") << false << true << true << false
                                   << "Die Datei ist zertifiziert und erlaubt keine Änderung";
        QTest::newRow("owner-protected")
            << true << false << false << false << "durch ein Besitzerkennwort geschützt";
        QTest::newRow("not kept") << false << false << false << false
                                  << "lässt sich aber nicht als Nachtrag ändern";
    }
    void signature_hints() {
        QFETCH(bool, encrypted);
        QFETCH(bool, certified);
        QFETCH(bool, kept);
        QFETCH(bool, merged);
        QFETCH(QString, expected);
        SourceFindings findings;
        findings.signed_field = true;
        findings.encrypted = encrypted;
        findings.certified_unchangeable = certified;
        const QStringList hints = source_hints("s.pdf", findings, kept, merged);
        QCOMPARE(hints.size(), expected.isEmpty() ? 0 : 1);
        if (!expected.isEmpty())
            QVERIFY2(hints[0].contains(expected), qPrintable(hints[0]));
    }

    // An earlier label is replaced, except in a signed file whose copy keeps the original.
    void earlier_labels_hint() {
        SourceFindings findings;
        findings.earlier_labels = true;
        QCOMPARE(source_hints("a.pdf", findings),
                 QStringList("a.pdf: frühere Beschriftung ersetzt"));
        findings.signed_field = true;
        const QStringList hints = source_hints("a.pdf", findings, true);
        QCOMPARE(hints.size(), 1);
        QVERIFY2(hints[0].startsWith("a.pdf: Die Datei trägt schon eine Beschriftung von "
                                     "Lumarek. Sie bleibt"),
                 qPrintable(hints[0]));
    }
};

QTEST_GUILESS_MAIN(FilingHintsTest)
#include "filing_hints_test.moc"
