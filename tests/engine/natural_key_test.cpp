/*
 * Checks the ordering that natural_key gives to file names and the list order that natural_sort
 * produces. One table holds pairs that must compare strictly smaller, another holds differently
 * spelled pairs whose keys must be equal. The last test relies on such equal keys to show that
 * ties keep their input order.
 */
#include "engine/rules/natural_key.h"

#include <QtTest>

using lumarek::natural_key;
using lumarek::natural_sort;

class NaturalKeyTest : public QObject {
    Q_OBJECT
  private slots:
    void orders_data() {
        QTest::addColumn<QString>("smaller");
        QTest::addColumn<QString>("larger");
        QTest::newRow("number value") << "Anhang 2.pdf"
                                      << "Anhang 10.pdf";
        // Both numbers exceed the 64-bit range, so parsing into a fixed-width integer would
        // overflow. Plain text order would also fail, since 9 sorts after 1.
        QTest::newRow("beyond 64 bits") << "a99999999999999999999999.pdf"
                                        << "a100000000000000000000000.pdf";
        QTest::newRow("arabic-indic digits") << "a \u0662.pdf"
                                             << "a 10.pdf";
        // The fullwidth digits read as 9 and 10, so they must be compared by value, as ASCII
        // digits are.
        QTest::newRow("fullwidth digits") << "a\uFF19.pdf"
                                          << "a\uFF11\uFF10.pdf";
        QTest::newRow("case folded text") << "apfel.pdf"
                                          << "Birne.pdf";
        // The leading text runs are compared first: "a" is a prefix of "ab.pdf", so the digit that
        // follows it doesn't matter.
        QTest::newRow("text run before digits") << "a1.pdf"
                                                << "ab.pdf";
        // A name that begins with a digit has an empty text run in front of its number, which
        // sorts before "a.pdf".
        QTest::newRow("empty text run sorts first") << "1.pdf"
                                                    << "a.pdf";
        QTest::newRow("proper prefix") << "a1"
                                       << "a1b";
        QTest::newRow("umlaut with its base letter") << "Übergabeprotokoll.pdf"
                                                     << "Vollmacht.pdf";
        QTest::newRow("umlaut after its base letter") << "Apfel.pdf"
                                                      << "Äpfel.pdf";
        QTest::newRow("umlaut before the next letter") << "Äpfel.pdf"
                                                       << "Birne.pdf";
        // The umlaut may only break a tie between base letters. Here "muller" is followed by "."
        // and "mullerin" by "i", which decides the order before the umlaut counts.
        QTest::newRow("umlaut weighs less than later letters") << "Müller.pdf"
                                                               << "Mullerin.pdf";
        QTest::newRow("sharp s as ss") << "Straße 2.pdf"
                                       << "Strasser.pdf";
        QTest::newRow("numbers after umlaut text") << "Anlage Ü 2.pdf"
                                                   << "Anlage Ü 10.pdf";
        // UTF-16 units would put the surrogates of U+20000 before U+FF41.
        QTest::newRow("code points, not UTF-16 units")
            << QString::fromUcs4(U"\uFF41.pdf") << QString::fromUcs4(U"\U00020000.pdf");
    }
    void orders() {
        QFETCH(QString, smaller);
        QFETCH(QString, larger);
        QVERIFY(natural_key(smaller) < natural_key(larger));
        // The reverse comparison must fail as well, which catches a comparison that is true in
        // both directions.
        QVERIFY(!(natural_key(larger) < natural_key(smaller)));
    }

    void equal_keys_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("letter case") << "ABC.pdf"
                                     << "abc.pdf";
        QTest::newRow("full folding of sharp s") << "Straße.pdf"
                                                 << "STRASSE.pdf";
        QTest::newRow("umlaut case") << "ÄRGER.pdf"
                                     << "ärger.pdf";
        // Leading zeros don't contribute to the key, so 007 and 7 tie instead of being ordered by
        // length.
        QTest::newRow("leading zeros") << "Anhang 007.pdf"
                                       << "Anhang 7.pdf";
        QTest::newRow("digits of other scripts") << "a\u0661\u0662"
                                                 << "a12";
    }
    void equal_keys() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QVERIFY(natural_key(a) == natural_key(b));
    }

    void sort_is_stable() {
        // B2, b02 and b2 share one key, as do a and A. Each group must come out in the order it
        // has here, while b10 moves from first to last.
        QStringList names{"b10.pdf", "B2.pdf", "b02.pdf", "a.pdf", "b2.pdf", "A.pdf"};
        natural_sort(names);
        QCOMPARE(names, (QStringList{"a.pdf", "A.pdf", "B2.pdf", "b02.pdf", "b2.pdf", "b10.pdf"}));
    }
};

QTEST_GUILESS_MAIN(NaturalKeyTest)
#include "natural_key_test.moc"
