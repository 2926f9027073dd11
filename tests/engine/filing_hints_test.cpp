/*
 * Checks the notes given about a filing: the limits of one message, the expected size told before
 * the run, refused file names, and what was found in the source files. The functions under test
 * get plain numbers, names and findings, so no PDF is read or written. Most tests compare complete
 * lists of hints, so a missing, additional or reordered hint fails them. The signature test
 * compares kinds only.
 */
#include "engine/run/filing_hints.h"
#include "engine/run/filing_size.h"

#include <QtTest>

using namespace lumarek;

// Qt has to know these vector types before they can serve as columns of a data table and be read
// with QFETCH.
Q_DECLARE_METATYPE(std::vector<lumarek::HintKind>)
Q_DECLARE_METATYPE(std::vector<std::uint64_t>)

namespace {

// Reduces hints to their kinds, in the same order, for tests where names and amounts do not
// matter.
std::vector<HintKind> kinds_of(const Hints& hints) {
    std::vector<HintKind> kinds;
    for (const Hint& hint : hints)
        kinds.push_back(hint.kind);
    return kinds;
}

} // namespace

class FilingHintsTest : public QObject {
    Q_OBJECT
  private slots:
    // Over the limits of one message only, never at them.
    void message_limits() {
        // Exactly 1000 files and exactly 200,000,000 bytes, for the copies as for the merged file,
        // still pass.
        QVERIFY(message_hints(1000, 200'000'000, 200'000'000, "m.pdf").empty());
        // Now each value is over its limit, two of them by just one. The limits are independent,
        // so all three hints appear together, each with its own amount and limit.
        QCOMPARE(
            message_hints(1001, 231'400'000, 200'000'001, "m.pdf"),
            (Hints{{.kind = HintKind::TooManyFiles, .amount = 1001, .limit = 1000},
                   {.kind = HintKind::CopiesTooLarge, .amount = 231'400'000, .limit = 200'000'000},
                   {.kind = HintKind::MergedTooLarge,
                    .names = {"m.pdf"},
                    .amount = 200'000'001,
                    .limit = 200'000'000}}));
    }

    // The size the window tells before the run: the messages it needs when splitting, and
    // over a message's limits the options that help, photos only where there are pictures.
    void filing_size_before_the_run_data() {
        QTest::addColumn<std::vector<std::uint64_t>>("sizes");
        QTest::addColumn<bool>("split");
        QTest::addColumn<bool>("reduce");
        QTest::addColumn<bool>("pictures");
        QTest::addColumn<QString>("sentence");
        const QString over = "Erwartete Größe: etwa 210 MB – mehr, als eine Nachricht an das "
                             "Gericht fasst (200 MB). Es hilft „Für mehrere Nachrichten "
                             "aufteilen“";
        // 120 and 90 million bytes add up to the 210 MB of the sentence; a megabyte counts as a
        // million bytes here.
        const std::vector<std::uint64_t> large{120'000'000, 90'000'000};
        QTest::newRow("none") << std::vector<std::uint64_t>{} << false << false << true
                              << QString();
        // 150 and 50 million make exactly 200 MB, which still fits, so the sentence gives the size
        // and no advice.
        QTest::newRow("at the limit") << std::vector<std::uint64_t>{150'000'000, 50'000'000}
                                      << false << false << true
                                      << "Erwartete Größe: etwa 200 MB.";
        QTest::newRow("over, photos") << large << false << false << true
                                      << over + " oder „Fotos für die Einreichung verkleinern“.";
        // The photo option is already on, so only splitting is left to suggest.
        QTest::newRow("over, reduced already") << large << false << true << true << over + ".";
        QTest::newRow("over, no pictures") << large << false << false << false << over + ".";
        // Together the two files exceed 200 MB, so each gets a message of its own. With splitting
        // on there is no advice, although the total is over the limit.
        QTest::newRow("split") << large << true << false << true
                               << "Erwartete Größe: etwa 210 MB in 2 Nachrichten.";
        // The size is written with a German decimal comma, and a single message is spelt out as a
        // word.
        QTest::newRow("split, one message")
            << std::vector<std::uint64_t>{4'200'000} << true << false << true
            << "Erwartete Größe: etwa 4,2 MB in einer Nachricht.";
        // 1001 files of 1000 bytes are only 1.0 MB, so here the count is over the limit and not
        // the size. The sentence names the limit on files, and the photo option is not offered in
        // spite of the pictures, as smaller photos would not lower the count.
        QTest::newRow("too many files")
            << std::vector<std::uint64_t>(1001, 1000) << false << false << true
            << "Erwartete Größe: etwa 1,0 MB – mehr, als eine Nachricht an das Gericht fasst "
               "(1.000 Dateien). Es hilft „Für mehrere Nachrichten aufteilen“.";
    }
    void filing_size_before_the_run() {
        QFETCH(std::vector<std::uint64_t>, sizes);
        QFETCH(bool, split);
        QFETCH(bool, reduce);
        QFETCH(bool, pictures);
        QFETCH(QString, sentence);
        // Only the two options that shape the sentence are set; the others keep their defaults.
        Options options;
        options.split_messages = split;
        options.reduce_photos = reduce;
        QCOMPARE(filing_size_sentence(sizes, options, pictures), sentence);
    }

    void names_the_mailbox_refuses() {
        QVERIFY(copy_name_hints("a.pdf", "Anlage_1_a.pdf").empty());
        // The name breaks two rules at once, with the blank and with the dot inside "1.3". Both go
        // into one hint for the file, which also points to the option concerned.
        QCOMPARE(copy_name_hints("Vertrag 1.3.pdf", "Vertrag 1.3.pdf"),
                 (Hints{{.kind = HintKind::NameRefused,
                         .file = "Vertrag 1.3.pdf",
                         .option = &option::erv_file_names,
                         .names = {"Zeichen außer Buchstaben, Ziffern, „_“ und „-“: Leerzeichen",
                                   "ein Punkt außer vor der Endung"}}}));
    }

    // Searchable text is good practice, no rule since 2022: the hint names the pages and the
    // option that adds it.
    void findings_become_hints() {
        SourceFindings findings;
        // Findings with nothing set give no hints at all, so each hint below comes from a field
        // set here.
        QVERIFY(source_hints("a.pdf", findings).empty());
        findings.javascript = true;
        findings.embedded_files = true;
        findings.pages_without_text = {1, 2, 3, 6};
        // The order is fixed: JavaScript, embedded files, then pages without text. Only the last
        // points to an option and carries the page list, unchanged.
        QCOMPARE(source_hints("a.pdf", findings), (Hints{{HintKind::JavaScript, "a.pdf"},
                                                         {HintKind::EmbeddedFiles, "a.pdf"},
                                                         {.kind = HintKind::PagesWithoutText,
                                                          .file = "a.pdf",
                                                          .pages = {1, 2, 3, 6},
                                                          .option = &option::recognize_text}}));
    }

    // A signature kept in the copy needs no note, unless the certification forbids any
    // change or the merged file cannot carry it.
    void signature_hints_data() {
        QTest::addColumn<bool>("encrypted");
        QTest::addColumn<bool>("certified");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<bool>("merged");
        QTest::addColumn<std::vector<HintKind>>("expected");
        QTest::newRow("kept") << false << false << true << false << std::vector<HintKind>{};
        QTest::newRow("kept, merged")
            << false << false << true << true << std::vector{HintKind::SignatureNotInMerged};
        // The certification hint appears even though the signature counts as kept.
        QTest::newRow("certified")
            << false << true << true << false << std::vector{HintKind::CertificationLost};
        // Owner protection has a hint of its own, which takes the place of the general one for a
        // signature that was not kept.
        QTest::newRow("owner-protected")
            << true << false << false << false << std::vector{HintKind::SignedAndOwnerProtected};
        QTest::newRow("not kept") << false << false << false << false
                                  << std::vector{HintKind::SignatureNotKept};
    }
    void signature_hints() {
        QFETCH(bool, encrypted);
        QFETCH(bool, certified);
        QFETCH(bool, kept);
        QFETCH(bool, merged);
        QFETCH(std::vector<HintKind>, expected);
        SourceFindings findings;
        findings.signed_field = true;
        findings.encrypted = encrypted;
        findings.certified_unchangeable = certified;
        // The last argument is the name of the merged file, which only the row "kept, merged"
        // fills in.
        QVERIFY(kinds_of(source_hints("s.pdf", findings, kept, merged ? "m.pdf" : "")) == expected);
    }

    // An earlier label is replaced, except in a signed file whose copy keeps the original.
    void earlier_labels_hint() {
        SourceFindings findings;
        findings.earlier_labels = true;
        QCOMPARE(source_hints("a.pdf", findings),
                 (Hints{{HintKind::EarlierLabelReplaced, "a.pdf"}}));
        findings.signed_field = true;
        // The finding of earlier labels is still set from above. With a signed field and the
        // signature kept, the hint changes from replaced to kept, and no further hint joins it.
        QCOMPARE(source_hints("a.pdf", findings, true),
                 (Hints{{HintKind::EarlierLabelKept, "a.pdf"}}));
    }
};

QTEST_GUILESS_MAIN(FilingHintsTest)
#include "filing_hints_test.moc"
