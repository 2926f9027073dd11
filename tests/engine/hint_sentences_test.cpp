/*
 * Checks word for word the German sentences a run tells its user, from hints built by hand; no PDF
 * is opened. Two of the tests are table-driven: a slot ending in _data fills the rows, and Qt Test
 * calls the slot of the same name once per row, where QFETCH takes the columns back by name. The
 * small helpers that shorten page and file lists are tested on their own, beside the sentence for
 * a single hint, the grouping of many hints and the progress line of text recognition. The slots
 * share no state, so each can run alone.
 */
#include "engine/run/hint_sentences.h"
#include "engine/run/recognition_status.h"

#include <QtTest>

using namespace lumarek;

// Lets a Hint be a column of a test table, since addColumn and QFETCH pass values through Qt's
// metatypes. It stands outside the unnamed namespace because the macro specialises a template of
// Qt's.
Q_DECLARE_METATYPE(lumarek::Hint)

namespace {

// A file name the mailbox refuses for its spaces and parentheses.
Hint name_refused(const QString& file) {
    // The broken rule is finished text in names, which the sentence sets in parentheses. This one
    // holds parentheses itself, so code that looks for the first closing one would cut it short.
    // The designated initialisers must keep the order in which Hint declares its fields.
    return {.kind = HintKind::NameRefused,
            .file = file,
            .option = &option::erv_file_names,
            .names = {"Zeichen außer Buchstaben, Ziffern, „_“ und „-“: Leerzeichen, „(“, „)“"}};
}

} // namespace

class HintSentencesTest : public QObject {
    Q_OBJECT
  private slots:
    // Pages come in counted from 0 and go out counted from 1. Neighbours join with an en dash, not
    // a hyphen, and no pages give an empty string rather than a placeholder.
    void page_ranges_are_shortened() {
        QCOMPARE(page_ranges({}), QString());
        QCOMPARE(page_ranges({0}), QString("1"));
        // Indices 2 to 6 are one run, pages 3 to 7; index 7 is absent, so index 8 starts anew as
        // page 9.
        QCOMPARE(page_ranges({2, 3, 4, 5, 6, 8}), QString("3–7, 9"));
        // Two neighbours already make a range: indices 2 and 3 read "3–4", not "3, 4".
        QCOMPARE(page_ranges({0, 2, 3, 9}), QString("1, 3–4, 10"));
    }

    // Every kind's sentence for the window and for the command line: the same, but that the
    // window names an option by its label and the command line by its flag, and that only
    // the command line is told how to clear older files away.
    void each_kind_for_each_audience_data() {
        // The values streamed into a row must follow the order and the types of these columns. A
        // bare string literal counts as a QString, which is why the sentences need no wrapping.
        QTest::addColumn<Hint>("hint");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("command_line"); // empty: as in the window
        // For kinds whose sentence needs nothing but the file; the other fields keep their
        // defaults.
        const auto on = [](HintKind kind) { return Hint{.kind = kind, .file = "a.pdf"}; };
        QTest::newRow("owner-protected signed file")
            << on(HintKind::SignedAndOwnerProtected)
            << "a.pdf: Die Datei ist signiert und durch ein Besitzerkennwort geschützt; ihre "
               "Kopie ist unverschlüsselt neu geschrieben, die Signatur gilt für sie nicht."
            << "";
        QTest::newRow("signature not kept")
            << on(HintKind::SignatureNotKept)
            << "a.pdf: Die Datei ist signiert, lässt sich aber nicht als Nachtrag ändern (sie "
               "war beschädigt); die Signatur gilt für die Kopie nicht."
            << "";
        QTest::newRow("certification lost")
            << on(HintKind::CertificationLost)
            << "a.pdf: Die Datei ist zertifiziert und erlaubt keine Änderung; mit der "
               "Nummerierung verliert die Kopie die Zertifizierung."
            << "";
        // Named as written: here a case file took the usual name.
        QTest::newRow("signature not in the merged file")
            << Hint{.kind = HintKind::SignatureNotInMerged,
                    .file = "a.pdf",
                    .names = {"Alle_Anhänge_nummeriert_1.pdf"}}
            << "a.pdf: In Alle_Anhänge_nummeriert_1.pdf gilt die Signatur der Datei nicht; für das "
               "Gericht die einzelne Kopie einreichen."
            << "";
        // A short note with no full stop, unlike its neighbours; the comparison is exact, so
        // adding one to the sentence breaks this row.
        QTest::newRow("earlier label replaced")
            << on(HintKind::EarlierLabelReplaced) << "a.pdf: frühere Beschriftung ersetzt"
            << "";
        // The counterpart of the row above: on a signed file the old label stays, and the sentence
        // has to give the reason.
        QTest::newRow("earlier label kept")
            << on(HintKind::EarlierLabelKept)
            << "a.pdf: Die Datei trägt schon eine Beschriftung von Lumarek. Sie bleibt neben der "
               "neuen stehen, denn die Datei ist signiert: Entfernt, gälte die Signatur nicht "
               "mehr."
            << "";
        QTest::newRow("script") << on(HintKind::JavaScript)
                                << "a.pdf: Die Datei enthält JavaScript; Dateien für die Gerichte "
                                   "dürfen keine Skripte enthalten."
                                << "";
        QTest::newRow("embedded files")
            << on(HintKind::EmbeddedFiles)
            << "a.pdf: Die Datei enthält eingebettete Dateien oder Dateianhänge; Dateien für die "
               "Gerichte dürfen keine enthalten."
            << "";
        // Indices 1, 2, 3 and 6 read "2–4, 7". Both columns are filled because the sentence names
        // an option: the window quotes its label, the command line gives the flag --ocr.
        QTest::newRow("pages without text")
            << Hint{.kind = HintKind::PagesWithoutText,
                    .file = "a.pdf",
                    .pages = {1, 2, 3, 6},
                    .option = &option::recognize_text}
            << "a.pdf: Seite 2–4, 7 ohne Textebene (nur Bild), also nicht durchsuchbar. Üblich, "
               "wenn auch nicht vorgeschrieben, sind durchsuchbare Anlagen: „Gescannte Seiten "
               "durchsuchbar machen (Texterkennung)“ ergänzt den Text."
            << "a.pdf: Seite 2–4, 7 ohne Textebene (nur Bild), also nicht durchsuchbar. Üblich, "
               "wenn auch nicht vorgeschrieben, sind durchsuchbare Anlagen: --ocr ergänzt den "
               "Text.";
        // Here amount is the percentage the content was shrunk to, not the percentage taken away.
        // For other kinds the same field counts files or bytes.
        QTest::newRow("content shrunk")
            << Hint{.kind = HintKind::ContentShrunk, .file = "a.pdf", .amount = 97}
            << "a.pdf: Seiteninhalt auf 97 % verkleinert."
            << "";
        QTest::newRow("label covers content")
            << Hint{.kind = HintKind::LabelCoversContent, .file = "a.pdf", .pages = {0}}
            << "a.pdf: Die Beschriftung überdeckt Inhalt auf Seite 1."
            << "";
        // The limit is the smallest scale in percent that shrinking may use. It comes from the
        // hint, so the sentence follows if the caller passes another bound.
        QTest::newRow("label covers content beyond shrinking")
            << Hint{.kind = HintKind::LabelCoversUnshrunk,
                    .file = "a.pdf",
                    .pages = {0, 1},
                    .limit = 80}
            << "a.pdf: Die Beschriftung überdeckt Inhalt auf Seite 1–2. Der Inhalt bleibt "
               "unverkleinert, denn er müsste dafür auf weniger als 80 % schrumpfen."
            << "";
        QTest::newRow("name refused")
            << name_refused("a b.pdf")
            << "a b.pdf: Das besondere elektronische Anwaltspostfach nimmt den Dateinamen nicht "
               "an (Zeichen außer Buchstaben, Ziffern, „_“ und „-“: Leerzeichen, „(“, „)“). Die "
               "Option „Dateinamen für den elektronischen Rechtsverkehr“ benennt die Kopien "
               "passend."
            << "a b.pdf: Das besondere elektronische Anwaltspostfach nimmt den Dateinamen nicht "
               "an (Zeichen außer Buchstaben, Ziffern, „_“ und „-“: Leerzeichen, „(“, „)“). Die "
               "Option --erv-names benennt die Kopien passend.";
        QTest::newRow("password removed")
            << on(HintKind::PasswordRemoved)
            << "a.pdf: Die Datei ist durch ein Kennwort geschützt; ihre Kopie ist ohne Kennwort "
               "geschrieben, denn Gerichte nehmen keine verschlüsselten Dateien an."
            << "";
        QTest::newRow("text recognised")
            << Hint{.kind = HintKind::TextRecognised, .file = "a.pdf", .pages = {0, 1, 2}}
            << "a.pdf: Text auf Seite 1–3 durch Texterkennung ergänzt."
            << "";
        // A single page is written without a dash: index 4 is "Seite 5".
        QTest::newRow("recognition unsure")
            << Hint{.kind = HintKind::RecognitionUnsure, .file = "a.pdf", .pages = {4}}
            << "a.pdf: Texterkennung unsicher auf Seite 5."
            << "";
        // With no file set, the sentence has no "file: " in front. The order of names matters:
        // first the name already taken by a case file, then the one the run writes instead.
        QTest::newRow("index renamed")
            << Hint{.kind = HintKind::IndexRenamed,
                    .names = {"Anlagenverzeichnis.pdf", "Anlagenverzeichnis_1.pdf"}}
            << "Anlagenverzeichnis.pdf heißt wie das Verzeichnis; das Verzeichnis wird als "
               "Anlagenverzeichnis_1.pdf geschrieben."
            << "";
        // Same order of names as for the index: the taken one, then the substitute. Swapping them
        // would still give a readable but false sentence.
        QTest::newRow("merged file renamed")
            << Hint{.kind = HintKind::MergedRenamed,
                    .names = {"Alle_Anhänge_nummeriert.pdf", "Alle_Anhänge_nummeriert_1.pdf"}}
            << "Alle_Anhänge_nummeriert.pdf heißt wie die zusammengeführte Datei; sie wird als "
               "Alle_Anhänge_nummeriert_1.pdf geschrieben."
            << "";
        // One file above the limit, the smallest excess. Four-digit counts are written without a
        // thousands separator.
        QTest::newRow("too many files")
            << Hint{.kind = HintKind::TooManyFiles, .amount = 1001, .limit = 1000}
            << "Es sind 1001 Dateien; eine Nachricht an das Gericht darf höchstens 1000 Dateien "
               "enthalten."
            << "";
        // Both figures are bytes and a megabyte is 1,000,000 of them: 231,400,000 reads "231 MB".
        // Counting in units of 1024 × 1024 would give about 221 and fail here.
        QTest::newRow("copies too large")
            << Hint{.kind = HintKind::CopiesTooLarge, .amount = 231'400'000, .limit = 200'000'000}
            << "Die Kopien sind zusammen 231 MB groß; eine Nachricht an das Gericht darf "
               "höchstens 200 MB enthalten."
            << "";
        // These sizes carry one decimal with a German comma: 95,240,000 bytes read "95,2 MB", and
        // the limit keeps its zero as "90,0 MB".
        QTest::newRow("merged file too large")
            << Hint{.kind = HintKind::MergedTooLarge,
                    .names = {"Alle_Anhänge_nummeriert.pdf"},
                    .amount = 95'240'000,
                    .limit = 90'000'000}
            << "Alle_Anhänge_nummeriert.pdf ist 95,2 MB groß; eine Nachricht an das Gericht darf "
               "höchstens 90,0 MB enthalten."
            << "";
        // The detail is already a whole sentence and passes through unchanged, with nothing put
        // before or after it.
        QTest::newRow("recognition not started")
            << Hint{.kind = HintKind::RecognitionNotStarted, .detail = "Es fehlt etwas."}
            << "Es fehlt etwas."
            << "";
        // One file needs the singular throughout ("liegt eine ältere PDF-Datei", "sie gehört").
        // The command line gets the same text plus a sentence on --clean-output, so both columns
        // are filled.
        QTest::newRow("one older file")
            << Hint{.kind = HintKind::OlderFiles, .names = {"alt.pdf"}}
            << "Im Ausgabeordner liegt eine ältere PDF-Datei, die dieser Lauf nicht geschrieben "
               "hat (alt.pdf); sie gehört nicht zu diesen Anlagen."
            << "Im Ausgabeordner liegt eine ältere PDF-Datei, die dieser Lauf nicht geschrieben "
               "hat (alt.pdf); sie gehört nicht zu diesen Anlagen. --clean-output verschiebt sie "
               "vor dem Lauf in den Papierkorb.";
        // Four files switch to the plural and to a number. Three names are written out and "…"
        // stands for the rest, here d.pdf.
        QTest::newRow("older files")
            << Hint{.kind = HintKind::OlderFiles, .names = {"a.pdf", "b.pdf", "c.pdf", "d.pdf"}}
            << "Im Ausgabeordner liegen 4 ältere PDF-Dateien, die dieser Lauf nicht geschrieben "
               "hat (a.pdf, b.pdf, c.pdf, …); sie gehören nicht zu diesen Anlagen."
            << "Im Ausgabeordner liegen 4 ältere PDF-Dateien, die dieser Lauf nicht geschrieben "
               "hat (a.pdf, b.pdf, c.pdf, …); sie gehören nicht zu diesen Anlagen. "
               "--clean-output verschiebt sie vor dem Lauf in den Papierkorb.";
        // The files are gone from the folder already, so the command line gets no advice about
        // --clean-output and shares the window's text.
        QTest::newRow("one older file moved")
            << Hint{.kind = HintKind::OlderFilesMoved, .names = {"alt.pdf"}}
            << "Eine ältere PDF-Datei aus dem Ausgabeordner in den Papierkorb verschoben: alt.pdf."
            << "";
        // Unlike the hint on older files left in place, this one lists all four names without "…",
        // so the user can find them again in the trash.
        QTest::newRow("older files moved")
            << Hint{.kind = HintKind::OlderFilesMoved,
                    .names = {"a.pdf", "b.pdf", "c.pdf", "d.pdf"}}
            << "4 ältere PDF-Dateien aus dem Ausgabeordner in den Papierkorb verschoben: a.pdf, "
               "b.pdf, c.pdf, d.pdf."
            << "";
    }
    // Runs once per row and asks for the sentence twice, so a change of wording shows up for both
    // audiences.
    void each_kind_for_each_audience() {
        QFETCH(Hint, hint);
        QFETCH(QString, window);
        QFETCH(QString, command_line);
        QCOMPARE(hint_sentence(hint, Audience::Window), window);
        // An empty column stands for the window's text. A row therefore cannot ask for an empty
        // command-line sentence.
        QCOMPARE(hint_sentence(hint, Audience::CommandLine),
                 command_line.isEmpty() ? window : command_line);
    }

    // Hints of one kind on several files are one entry where they say the same; refused
    // names are one entry under a heading whatever rules each name breaks, also where the
    // rules hold parentheses. Hints on the set stay one line each.
    void the_window_groups_by_kind() {
        // The 21 hints below become seven entries. Kinds and pages are interleaved on purpose:
        // entries must come in the order of their first hint, even where a later hint joins an
        // earlier entry.
        Hints hints;
        for (int i = 1; i <= 12; ++i)
            hints.push_back(name_refused(QString("Brief (Entwurf) %1.pdf").arg(i)));
        // Breaks another rule than the twelve names before it and still joins their entry: 13
        // names in all, two written out and "11 weitere".
        hints.push_back({.kind = HintKind::NameRefused,
                         .file = "a.b.pdf",
                         .option = &option::erv_file_names,
                         .names = {"ein Punkt außer vor der Endung"}});
        // Set by position, kind first and then file, so this relies on those being the first two
        // fields of Hint.
        hints.push_back({HintKind::JavaScript, "Vollmacht.pdf"});
        hints.push_back({.kind = HintKind::LabelCoversContent, .file = "x.pdf", .pages = {0}});
        // The name itself holds ": ", the same characters that part the file from its sentence.
        // Grouping that cut a finished sentence at the first ": " would take "12" for the file.
        hints.push_back({HintKind::JavaScript, "12: Vertrag.pdf"});
        // Same kind as x.pdf but another page, so it says something else and gets its own entry.
        // The next hint, z.pdf, names page 1 again and goes back to x.pdf's entry, ahead of this
        // one.
        hints.push_back({.kind = HintKind::LabelCoversContent, .file = "y.pdf", .pages = {1}});
        hints.push_back({.kind = HintKind::LabelCoversContent, .file = "z.pdf", .pages = {0}});
        // Two equal hints on the set as a whole stay two lines: neither names a file by which they
        // could be joined.
        hints.push_back({.kind = HintKind::TooManyFiles, .amount = 1200, .limit = 1000});
        hints.push_back({.kind = HintKind::TooManyFiles, .amount = 1200, .limit = 1000});
        hints.push_back({.kind = HintKind::OlderFilesMoved, .names = {"a", "b", "c", "d", "e"}});

        // Compares the whole list, so an extra, missing or reordered entry fails as well as a
        // wrong word.
        QCOMPARE(grouped_hint_sentences(hints, Audience::Window),
                 (QStringList{
                     "Dateinamen, die das Anwaltspostfach nicht annimmt: Brief (Entwurf) 1.pdf, "
                     "Brief (Entwurf) 2.pdf und 11 weitere. Die Option „Dateinamen für den "
                     "elektronischen Rechtsverkehr“ benennt die Kopien passend.",
                     "Vollmacht.pdf und 12: Vertrag.pdf: Die Datei enthält JavaScript; Dateien "
                     "für die Gerichte dürfen keine Skripte enthalten.",
                     "x.pdf und z.pdf: Die Beschriftung überdeckt Inhalt auf Seite 1.",
                     "y.pdf: Die Beschriftung überdeckt Inhalt auf Seite 2.",
                     "Es sind 1200 Dateien; eine Nachricht an das Gericht darf höchstens 1000 "
                     "Dateien enthalten.",
                     "Es sind 1200 Dateien; eine Nachricht an das Gericht darf höchstens 1000 "
                     "Dateien enthalten.",
                     // The box names a few of the files moved, the details all.
                     "5 ältere PDF-Dateien aus dem Ausgabeordner in den Papierkorb verschoben: a, "
                     "b und 3 weitere.",
                 }));
        // The first entry is enough here: it names an option, and that is where the two audiences
        // part. The grouping is the same, the flag replaces the label.
        QCOMPARE(grouped_hint_sentences(hints, Audience::CommandLine)[0],
                 QString("Dateinamen, die das Anwaltspostfach nicht annimmt: Brief (Entwurf) "
                         "1.pdf, Brief (Entwurf) 2.pdf und 11 weitere. Die Option --erv-names "
                         "benennt die Kopien passend."));
    }

    // Up to three names are written out. From four on, two names and a count follow, so the
    // smallest count is 2: a, b, c, d give "a, b und 2 weitere".
    void files_are_named_shortly() {
        QCOMPARE(named_files({"a"}), QString("a"));
        QCOMPARE(named_files({"a", "b"}), QString("a und b"));
        QCOMPARE(named_files({"a", "b", "c"}), QString("a, b und c"));
        QCOMPARE(named_files({"a", "b", "c", "d"}), QString("a, b und 2 weitere"));
    }

    // The progress line while pages are recognised, in the window and on the command line:
    // the file of the page just read, and the time left from the pace so far, once it shows.
    void recognition_status_tells_the_file_and_the_time_left_data() {
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("total");
        // The column is a qint64, so the rows cast their numbers; a plain int would not match the
        // column's type, and Qt Test stops on that.
        QTest::addColumn<qint64>("elapsed_ms");
        QTest::addColumn<QString>("status");
        // One page in 4 s would already allow a guess of 316 s for the other 79, but a single page
        // is too little to go by, so no time is shown.
        QTest::newRow("first page")
            << 1 << 80 << qint64(4000) << "Texterkennung: Seite 1 von 80 (Band 1 (Scan).pdf)";
        // 30 s for 10 pages is 3 s a page; the 2 pages left take 6 s.
        QTest::newRow("seconds left") << 10 << 12 << qint64(30000)
                                      << "Texterkennung: Seite 10 von 12 (Band 1 (Scan).pdf), "
                                         "noch etwa 6 s";
        // Again 3 s a page: 68 pages left take 204 s, or 3.4 minutes, shown as 4. Rounding to the
        // nearest minute would give 3 and fail.
        QTest::newRow("minutes left") << 12 << 80 << qint64(36000)
                                      << "Texterkennung: Seite 12 von 80 (Band 1 (Scan).pdf), "
                                         "noch etwa 4 min";
        // No page is left, so the time is dropped instead of reading "noch etwa 0 s".
        QTest::newRow("last page")
            << 80 << 80 << qint64(240000) << "Texterkennung: Seite 80 von 80 (Band 1 (Scan).pdf)";
    }
    void recognition_status_tells_the_file_and_the_time_left() {
        QFETCH(int, done);
        QFETCH(int, total);
        QFETCH(qint64, elapsed_ms);
        // QTEST fetches the expected text itself from the column named "status", so that column
        // has no QFETCH above.
        QTEST(recognition_status(done, total, "Band 1 (Scan).pdf", elapsed_ms), "status");
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(HintSentencesTest)
#include "hint_sentences_test.moc"
