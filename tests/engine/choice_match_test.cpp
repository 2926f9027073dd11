/*
 * Checks how a shortened or loosely typed text is matched to one name of a fixed list. Each data
 * row gives the list, the typed text and the outcome, which is either one name found or the names
 * that fit equally well. As the rows show, typed words are compared with the beginnings of a
 * name's words, in order, with case and umlaut spelling ignored.
 */
#include "engine/rules/choice_match.h"

#include <QtTest>

using lumarek::ChoiceMatch;
using lumarek::match_choice;

namespace {

// Many words recur among these names, so one typed word often fits several; that makes the list
// useful for the ambiguous rows.
const QStringList positions{"Oben links",  "Oben mittig",  "Oben rechts",
                            "Unten links", "Unten mittig", "Unten rechts"};
const QStringList modes{"Über alle Anhänge fortlaufend", "Pro Anhang neu beginnen"};

} // namespace

class ChoiceMatchTest : public QObject {
    Q_OBJECT
  private slots:
    // An empty `found` with no `ambiguous` names means no name fits.
    void finds_the_name_meant_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        QTest::addColumn<QStringList>("ambiguous");
        QTest::newRow("whole name") << positions << "Unten rechts"
                                    << "Unten rechts" << QStringList();
        // "unten" alone would fit three names; the single letter "R" leaves only "rechts".
        QTest::newRow("any case, blanks squeezed") << positions << "  unten   R"
                                                   << "Unten rechts" << QStringList();
        QTest::newRow("a later word") << modes << "fortl"
                                      << "Über alle Anhänge fortlaufend" << QStringList();
        QTest::newRow("umlaut spelt out") << modes << "ueber"
                                          << "Über alle Anhänge fortlaufend" << QStringList();
        QTest::newRow("umlaut dropped") << modes << "uber"
                                        << "Über alle Anhänge fortlaufend" << QStringList();
        QTest::newRow("umlaut typed") << modes << "ÜBER"
                                      << "Über alle Anhänge fortlaufend" << QStringList();
        QTest::newRow("spelt out inside a word")
            << modes << "alle anhaenge"
            << "Über alle Anhänge fortlaufend" << QStringList();
        QTest::newRow("each word shortened") << positions << "ob re"
                                             << "Oben rechts" << QStringList();
        QTest::newRow("each word shortened, below") << positions << "unt re"
                                                    << "Unten rechts" << QStringList();
        // The typed words need not be neighbours in the name: "alle Anhänge" is passed over.
        QTest::newRow("words left out between") << modes << "über fortl"
                                                << "Über alle Anhänge fortlaufend" << QStringList();
        // Both ways of writing an umlaut may occur in one input, so the choice between them cannot
        // be made once for the whole text.
        QTest::newRow("spelt out and dropped in one")
            << modes << "uber anhaenge"
            << "Über alle Anhänge fortlaufend" << QStringList();
        QTest::newRow("not out of order") << positions << "re ob" << QString() << QStringList();
        // "Oben" has already been used up by "ob", and no later word of a name starts with "o".
        QTest::newRow("one name word for each typed one")
            << positions << "ob o" << QString() << QStringList();
        QTest::newRow("neu") << modes << "neu"
                             << "Pro Anhang neu beginnen" << QStringList();
        // `found` stays empty, and the candidates come in the order of the list.
        QTest::newRow("ambiguous") << positions << "unten" << QString()
                                   << QStringList{"Unten links", "Unten mittig", "Unten rechts"};
        QTest::newRow("ambiguous by a later word")
            << positions << "links" << QString() << QStringList{"Oben links", "Unten links"};
        QTest::newRow("not the middle of a word")
            << positions << "itt" << QString() << QStringList();
        // "Mitte" shares four letters with "mittig" but is not a beginning of it.
        QTest::newRow("none") << positions << "Mitte" << QString() << QStringList();
        // An empty text counts as no match, not as one that fits every name.
        QTest::newRow("empty") << positions << "" << QString() << QStringList();
    }
    void finds_the_name_meant() {
        QFETCH(QStringList, names);
        QFETCH(QString, typed);
        QFETCH(QString, found);
        QFETCH(QStringList, ambiguous);
        const ChoiceMatch match = match_choice(names, typed);
        QCOMPARE(match.found, found);
        QCOMPARE(match.ambiguous, ambiguous);
    }
};

QTEST_GUILESS_MAIN(ChoiceMatchTest)
#include "choice_match_test.moc"
