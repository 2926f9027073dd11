#include "engine/recognition/legal_text.h"
#include "engine/rules/output_names.h"
#include "engine/run/batch_run.h"
#include "tests/engine/readback.h"
#include "tests/engine/stored_numbering.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>

using namespace lumarek;
using namespace lumarek::testing;

namespace {

// A page of the kind exhibits are full of: citations, an amount, a date, umlauts.
const QByteArray legal_page = R"(.LP
Gemäß § 823 Abs. 1 BGB haftet der Schädiger für den entstandenen Schaden.
Die Forderung beträgt 4.860,00 EUR zuzüglich Zinsen seit dem 12.03.2024
nach §§ 286, 288 BGB.
.LP
Die Klägerin verlangt Ersatz der Kosten. Über die Höhe streiten die
Parteien nicht; strittig ist allein die Frage der Verjährung nach
§ 195 ff. BGB und § 199 Abs. 1 BGB.
.LP
Mit freundlichen Grüßen
)";

Settings run_settings(bool recognize) {
    return {{"start_no", 1},
            {"prefix", "Anlage K"},
            {"position", "Unten rechts"},
            {"font_size", 10.0},
            {"margin_x", 24.0},
            {"margin_y", 24.0},
            {"page_numbering", false},
            {"merge", true},
            {"check_overlap", false},
            {"recognize_text", recognize}};
}

// Centres closer than this many points are the same place.
constexpr double same_place = 4;

QPointF centre(const QRectF& box) {
    return box.center();
}

// The share of `expected` words that stand in `found` with the same text at the place
// `move` takes them to.
double share_found(
    const QList<Word>& expected, const QList<Word>& found,
    const std::function<QPointF(QPointF)>& move = [](QPointF p) { return p; }) {
    int hits = 0;
    for (const Word& word : expected)
        for (const Word& candidate : found)
            if (candidate.text == word.text &&
                QLineF(centre(candidate.box), move(centre(word.box))).length() < same_place) {
                ++hits;
                break;
            }
    return expected.isEmpty() ? 0 : double(hits) / double(expected.size());
}

// The scan as an office copier makes it: turned by `degrees` about the middle, grainy, and
// saved as a strongly compressed JPEG.
void write_skewed_noisy_copy(const QString& scan, const QString& jpeg, double degrees) {
    const QImage clean = QImage(scan).convertToFormat(QImage::Format_Grayscale8);
    QImage copy(clean.size(), QImage::Format_Grayscale8);
    copy.fill(Qt::white);
    {
        QPainter painter(&copy);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(copy.width() / 2.0, copy.height() / 2.0);
        painter.rotate(degrees);
        painter.translate(-copy.width() / 2.0, -copy.height() / 2.0);
        painter.drawImage(0, 0, clean);
    }
    QRandomGenerator grain(7);
    for (int y = 0; y < copy.height(); ++y) {
        uchar* line = copy.scanLine(y);
        for (int x = 0; x < copy.width(); ++x)
            line[x] = uchar(std::clamp(int(line[x]) + grain.bounded(-45, 46), 0, 255));
    }
    copy.setDotsPerMeterX(clean.dotsPerMeterX());
    copy.setDotsPerMeterY(clean.dotsPerMeterY());
    QVERIFY(copy.save(jpeg, "JPEG", 55));
}

bool has(const BatchResult& result, const Hint& hint) {
    return std::find(result.hints.begin(), result.hints.end(), hint) != result.hints.end();
}

bool has_kind(const BatchResult& result, HintKind kind) {
    return std::any_of(result.hints.begin(), result.hints.end(),
                       [kind](const Hint& hint) { return hint.kind == kind; });
}

} // namespace

class TextRecognitionTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString src() const { return dir.filePath("src"); }
    QString in(const QString& name) const { return dir.filePath("src/" + name); }
    QString copy(const QString& name) const { return dir.filePath("src/PDF_Ausgabe/" + name); }
    QString work(const QString& name) const { return dir.filePath(name); }
    // Two levels below a folder of the test's, as below the user's cache folder.
    QString cache() const { return work("cache/lumarek/Texterkennung"); }

    BatchResult recognised_run;
    QStringList files;
    QString nss; // the key store the signed scan was signed with
    static constexpr double skew_degrees = 1.5;

    BatchResult run(const QStringList& names, bool recognize) {
        BatchCallbacks callbacks;
        callbacks.text_cache = cache();
        return run_batch({src(), names, numbering_of(run_settings(recognize))}, callbacks);
    }

    // The source's objects of one kind ("/Image"), each object's raw stream bytes.
    QList<QByteArray> raw_streams(const QString& pdf, const QString& subtype) {
        const QJsonDocument json =
            QJsonDocument::fromJson(run_tool("qpdf", {"--json=2", "--json-key=qpdf", pdf}).out);
        const QJsonObject objects = json["qpdf"].toArray()[1].toObject();
        QList<QByteArray> streams;
        for (auto it = objects.begin(); it != objects.end(); ++it) {
            const QJsonObject dict = it.value().toObject()["stream"].toObject()["dict"].toObject();
            if (dict["/Subtype"].toString() != subtype)
                continue;
            const QString number = it.key().section(':', 1).section(' ', 0, 0);
            streams << run_tool("qpdf", {"--show-object=" + number, "--raw-stream-data", pdf}).out;
        }
        return streams;
    }

  private slots:
    void initTestCase() {
        for (const char* tool : {"groff", "pdftoppm", "img2pdf", "qpdf", "pdftotext"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                QSKIP("groff, poppler-utils, img2pdf and qpdf are needed for scanned fixtures");
        QVERIFY(dir.isValid());
        QDir().mkpath(src());
        write_file(work("page.ms"), legal_page);
        const ToolRun groff =
            run_tool("groff", {"-ms", "-Kutf8", "-Tpdf", "-P-pa4", work("page.ms")});
        QCOMPARE(groff.exit_code, 0);
        write_file(work("text.pdf"), groff.out);
        QCOMPARE(run_tool("pdftoppm", {"-r", "300", "-gray", "-png", "-singlefile",
                                       work("text.pdf"), work("scan")})
                     .exit_code,
                 0);
        // The same scan as a plain page, shown sideways and upside down (the page's
        // rotation turns it), and behind a page with a text layer of its own.
        QCOMPARE(run_tool("img2pdf", {"-o", in("sauber.pdf"), work("scan.png")}).exit_code, 0);
        QCOMPARE(run_tool("img2pdf", {"--rotation", "90", "-o", in("quer.pdf"), work("scan.png")})
                     .exit_code,
                 0);
        QCOMPARE(run_tool("img2pdf", {"--rotation", "180", "-o", in("kopf.pdf"), work("scan.png")})
                     .exit_code,
                 0);
        // Degraded copies: black and white at 200 dpi, and skewed, grainy and compressed.
        QCOMPARE(run_tool("pdftoppm", {"-r", "200", "-mono", "-png", "-singlefile",
                                       work("text.pdf"), work("mono")})
                     .exit_code,
                 0);
        QCOMPARE(run_tool("img2pdf", {"-o", in("schwarzweiss.pdf"), work("mono.png")}).exit_code,
                 0);
        write_skewed_noisy_copy(work("scan.png"), work("schief.jpg"), skew_degrees);
        QCOMPARE(run_tool("img2pdf", {"-o", in("schief.pdf"), work("schief.jpg")}).exit_code, 0);
        QCOMPARE(run_tool("qpdf", {"--empty", "--pages", work("text.pdf"), in("sauber.pdf"), "--",
                                   in("gemischt.pdf")})
                     .exit_code,
                 0);
        files = {"sauber.pdf",   "quer.pdf",         "kopf.pdf",
                 "gemischt.pdf", "schwarzweiss.pdf", "schief.pdf"};
        nss = sign_pdf(in("sauber.pdf"), in("signiert.pdf"), work("signing"));
        if (!nss.isEmpty())
            files << "signiert.pdf";

        recognised_run = run(files, true);
        QVERIFY2(error_lines(recognised_run).isEmpty(),
                 qPrintable(error_lines(recognised_run).join('\n')));
        if (has_kind(recognised_run, HintKind::RecognitionNotStarted))
            QSKIP("Tesseract's German and orientation models are needed");
    }

    // The words stand where the scan shows them: the groff page's own words at their
    // places, on the page as displayed whichever way it is turned.
    void words_are_found_where_the_scan_shows_them_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("quarter_turns");
        QTest::addColumn<double>("skew");
        QTest::addColumn<double>("least_share");
        QTest::newRow("plain") << "sauber.pdf" << 0 << 0.0 << 0.95;
        QTest::newRow("sideways") << "quer.pdf" << 1 << 0.0 << 0.95;
        QTest::newRow("upside down") << "kopf.pdf" << 2 << 0.0 << 0.95;
        QTest::newRow("black and white") << "schwarzweiss.pdf" << 0 << 0.0 << 0.9;
        QTest::newRow("skewed and grainy") << "schief.pdf" << 0 << skew_degrees << 0.9;
    }
    void words_are_found_where_the_scan_shows_them() {
        QFETCH(QString, file);
        QFETCH(int, quarter_turns);
        QFETCH(double, skew);
        QFETCH(double, least_share);
        const QList<Word> expected = words_on_page(work("text.pdf"), 0);
        const double width = 595.2, height = 842.16; // the scan's A4 page
        const QTransform skewed = QTransform()
                                      .translate(width / 2, height / 2)
                                      .rotate(skew)
                                      .translate(-width / 2, -height / 2);
        const auto turn = [&](QPointF p) {
            p = skewed.map(p);
            for (int i = 0; i < quarter_turns; ++i)
                p = QPointF((i % 2 ? width : height) - p.y(), p.x());
            return p;
        };
        const double found = share_found(expected, words_on_page(copy(file), 0), turn);
        QVERIFY2(found >= least_share, qPrintable(QString::number(found)));
    }

    // "§", amounts and dates come out as printed.
    void legal_text_comes_out_as_printed() {
        const QString text = text_on_page(copy("sauber.pdf"), 0);
        QCOMPARE(text.count(QStringLiteral("§")), 5);
        QVERIFY(!text.contains('$'));
        for (const char* printed : {"4.860,00", "12.03.2024", "Grüßen", "Schädiger", "Verjährung"})
            QVERIFY2(text.contains(QString::fromUtf8(printed)), printed);
    }

    // Pages with text keep their content; images keep their bytes; a recognised page
    // shows what it showed before.
    void text_pages_and_images_stay_as_they_were() {
        QCOMPARE(text_on_page(copy("gemischt.pdf"), 0).count(QStringLiteral("Klägerin")), 1);
        QVERIFY(text_on_page(copy("gemischt.pdf"), 1).contains(QStringLiteral("Klägerin")));
        const QList<QByteArray> images = raw_streams(in("sauber.pdf"), "/Image");
        QCOMPARE(images.size(), 1);
        QCOMPARE(raw_streams(copy("sauber.pdf"), "/Image"), images);
        QCOMPARE(qpdf_problems(copy("gemischt.pdf")), QString());
    }

    // Each file tells which pages got their text; none is still said to lack one.
    void hints_name_the_recognised_pages() {
        for (const QString& file : files)
            QVERIFY2(has(recognised_run, {.kind = HintKind::TextRecognised,
                                          .file = file,
                                          .pages = {file == "gemischt.pdf" ? 1 : 0}}),
                     qPrintable(file));
        QVERIFY(!has_kind(recognised_run, HintKind::PagesWithoutText));
    }

    // A letter scanned to TIFF is read like a scanned PDF; a photo where nothing is read
    // is no page that lacks its text, and gets no hint saying so.
    void images_are_read_like_scans() {
        const QString folder = work("bilder");
        QDir().mkpath(folder);
        QCOMPARE(run_tool("convert", {work("scan.png"), "-compress", "LZW",
                                      QDir(folder).filePath("Brief.tif")})
                     .exit_code,
                 0);
        QCOMPARE(run_tool("convert",
                          {"-size", "1200x900", "gradient:skyblue-darkgreen", "-fill", "orange",
                           "-draw", "circle 600,450 600,650", QDir(folder).filePath("Foto.jpg")})
                     .exit_code,
                 0);
        BatchCallbacks callbacks;
        callbacks.text_cache = work("cache");
        const BatchResult result = run_batch(
            {folder, {"Brief.tif", "Foto.jpg"}, numbering_of(run_settings(true))}, callbacks);
        QVERIFY(error_lines(result).isEmpty());
        QVERIFY(has(result, {.kind = HintKind::TextRecognised, .file = "Brief.tif", .pages = {0}}));
        QVERIFY(!has_kind(result, HintKind::PagesWithoutText));
        QVERIFY(text_on_page(QDir(folder).filePath("PDF_Ausgabe/Brief.pdf"), 0)
                    .contains(QStringLiteral("Klägerin")));
    }

    // The merged file carries the text layers.
    void merged_file_carries_the_text() {
        const QString merged = copy(QString::fromUtf8(merged_file_name));
        QVERIFY2(QFileInfo::exists(merged), qPrintable(QDir(copy("")).entryList().join(", ")));
        QVERIFY(text_on_page(merged, 0).contains(QStringLiteral("Klägerin")));
    }

    // A signed scan gets its text in the same update as its label: the signature still
    // holds for what was signed.
    void signed_scan_keeps_its_signature() {
        if (!files.contains("signiert.pdf"))
            QSKIP("openssl, NSS's certutil and pk12util and pdfsig are needed to sign a file");
        QVERIFY(text_on_page(copy("signiert.pdf"), 0).contains(QStringLiteral("Klägerin")));
        QVERIFY(read_file(copy("signiert.pdf")).startsWith(read_file(in("signiert.pdf"))));
        const ToolRun check = run_tool("pdfsig", {"-nssdir", nss, "-nocert", copy("signiert.pdf")});
        QVERIFY2(check.out.contains("Signature is Valid"), check.out.constData());
    }

    // The layer is small: a page's words, not a second image.
    void the_layer_adds_little_to_a_page() {
        const qint64 with_text = QFileInfo(copy("sauber.pdf")).size();
        QDir(copy("")).removeRecursively();
        const BatchResult plain = run({"sauber.pdf"}, false);
        QVERIFY(error_lines(plain).isEmpty());
        QVERIFY(has(plain, {.kind = HintKind::PagesWithoutText,
                            .file = "sauber.pdf",
                            .pages = {0},
                            .option = &option::recognize_text}));
        const qint64 added = with_text - QFileInfo(copy("sauber.pdf")).size();
        QVERIFY2(added > 0 && added <= 10'000, qPrintable(QString::number(added)));
    }

    // A second run reads the pages from the cache instead of recognising them again.
    void a_second_run_reuses_the_pages_read() {
        const QStringList cached = QDir(cache()).entryList(QDir::Files);
        QVERIFY(!cached.isEmpty());
        QDir(copy("")).removeRecursively();
        const BatchResult again = run({"kopf.pdf", "sauber.pdf"}, true);
        QVERIFY(error_lines(again).isEmpty());
        QCOMPARE(QDir(cache()).entryList(QDir::Files), cached);
        QVERIFY(text_on_page(copy("kopf.pdf"), 0).contains(QStringLiteral("Klägerin")));
    }

    // The pages read hold a client's words: the folders the cache made and its files are
    // the owner's alone, and a run closes those an earlier version left open.
    void the_cache_is_closed_to_other_users() {
        const auto modes_are = [this](QFile::Permissions folder, QFile::Permissions file) {
            for (const QString& made : {work("cache"), work("cache/lumarek"), cache()})
                if (QFile::permissions(made) != folder)
                    return made;
            const QFileInfoList pages = QDir(cache()).entryInfoList(QDir::Files);
            if (pages.isEmpty())
                return QStringLiteral("no page");
            for (const QFileInfo& page : pages)
                if (page.permissions() != file)
                    return page.fileName();
            return QString();
        };
        const QFile::Permissions owner_folder = QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ExeOwner | QFile::ReadUser |
                                                QFile::WriteUser | QFile::ExeUser;
        const QFile::Permissions owner_file =
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
        QCOMPARE(modes_are(owner_folder, owner_file), QString());

        const QFile::Permissions open_to_others = QFile::ReadGroup | QFile::ReadOther;
        QFile::setPermissions(cache(),
                              owner_folder | open_to_others | QFile::ExeGroup | QFile::ExeOther);
        for (const QFileInfo& page : QDir(cache()).entryInfoList(QDir::Files))
            QFile::setPermissions(page.absoluteFilePath(), owner_file | open_to_others);
        QDir(copy("")).removeRecursively();
        QVERIFY(error_lines(run({"sauber.pdf"}, true)).isEmpty());
        QCOMPARE(modes_are(owner_folder, owner_file), QString());
    }

    // A stop while a file's pages are being recognised: the file is written with text on
    // every page or not at all, never searchable in part.
    void a_stop_during_recognition_leaves_no_copy_searchable_in_part() {
        const QString folder = work("stop");
        QDir().mkpath(folder);
        const QString scan = work("scan.png");
        QCOMPARE(run_tool("img2pdf", {"-o", QDir(folder).filePath("drei.pdf"), scan, scan, scan})
                     .exit_code,
                 0);
        std::atomic_bool stop{false};
        BatchCallbacks callbacks;
        callbacks.stop = &stop;
        // No cache: every page is read, so the stop comes after the first.
        callbacks.recognition_progress = [&](int, int, const QString&) { stop = true; };
        const BatchResult result =
            run_batch({folder, {"drei.pdf"}, numbering_of(run_settings(true))}, callbacks);
        QVERIFY(error_lines(result).isEmpty());
        QVERIFY(result.stopped);
        const QString copy = QDir(folder).filePath("PDF_Ausgabe/drei.pdf");
        if (QFileInfo::exists(copy))
            for (int page = 0; page < 3; ++page)
                QVERIFY2(text_on_page(copy, page).contains(QStringLiteral("Klägerin")),
                         qPrintable(QString("page %1 of the copy has no text").arg(page + 1)));
        // Not written: it counts as not numbered, and nothing else is written either.
        QVERIFY(!QFileInfo::exists(copy));
        QVERIFY(!QFileInfo::exists(
            QDir(folder).filePath("PDF_Ausgabe/" + QString::fromUtf8(merged_file_name))));
    }

    // A scan protected by a password, opened with it, and a numbered copy of a scan numbered
    // again get their text like any other scan, and the same hints besides.
    void protected_and_numbered_scans_get_text() {
        const QString again = work("again");
        QDir().mkpath(again);
        QCOMPARE(run_tool("qpdf", {"--encrypt", "geheim", "geheim", "256", "--", in("sauber.pdf"),
                                   QDir(again).filePath("geschuetzt.pdf")})
                     .exit_code,
                 0);
        QFile::copy(in("sauber.pdf"), QDir(again).filePath("sauber.pdf"));
        const BatchResult first =
            run_batch({again, {"sauber.pdf"}, numbering_of(run_settings(false))}, BatchCallbacks());
        QVERIFY(all_written(first));
        QVERIFY(QFile::rename(QDir(again).filePath("PDF_Ausgabe/sauber.pdf"),
                              QDir(again).filePath("nummeriert.pdf")));
        QDir(QDir(again).filePath("PDF_Ausgabe")).removeRecursively();

        Settings checked = run_settings(true);
        checked["check_overlap"] = true;
        BatchCallbacks callbacks;
        callbacks.text_cache = cache();
        const QStringList names{"sauber.pdf", "geschuetzt.pdf", "nummeriert.pdf"};
        const BatchResult result = run_batch(
            {again, names, numbering_of(checked), {{"geschuetzt.pdf", "geheim"}}}, callbacks);
        QVERIFY2(all_written(result), qPrintable(error_lines(result).join(QChar(10))));
        // Besides the password's, with the file's name left out.
        const auto hints_on = [&](const QString& name) {
            Hints own;
            for (Hint hint : result.hints)
                if (hint.file == name && hint.kind != HintKind::PasswordRemoved) {
                    hint.file.clear();
                    own.push_back(hint);
                }
            return own;
        };
        for (const QString& name : names) {
            QVERIFY2(text_on_page(QDir(again).filePath("PDF_Ausgabe/" + name), 0)
                         .contains(QStringLiteral("Klägerin")),
                     qPrintable(name));
            QVERIFY2(has(result, {.kind = HintKind::TextRecognised, .file = name, .pages = {0}}),
                     qPrintable(name));
            if (name != "nummeriert.pdf")
                QVERIFY(hints_on(name) == hints_on("sauber.pdf"));
        }
        QVERIFY(!has_kind(result, HintKind::PagesWithoutText));
    }

    void legal_text_is_corrected_data() {
        QTest::addColumn<QStringList>("read");
        QTest::addColumn<QStringList>("corrected");
        QTest::newRow("section before a number")
            << QStringList{"$", "823"} << QStringList{"§", "823"};
        QTest::newRow("joined to its number") << QStringList{"($823)"} << QStringList{"(§823)"};
        QTest::newRow("two before numbers")
            << QStringList{"$$", "286,", "288"} << QStringList{"§§", "286,", "288"};
        QTest::newRow("before ff.") << QStringList{"$", "ff."} << QStringList{"§", "ff."};
        QTest::newRow("misread as 88 in a citation")
            << QStringList{"88", "286,", "288", "BGB."} << QStringList{"§§", "286,", "288", "BGB."};
        QTest::newRow("88 as a count stays")
            << QStringList{"88", "Seiten"} << QStringList{"88", "Seiten"};
        QTest::newRow("88 before a number without a code stays")
            << QStringList{"88", "Euro", "und", "12", "Cent"}
            << QStringList{"88", "Euro", "und", "12", "Cent"};
        QTest::newRow("dollar amount stays") << QStringList{"100", "$"} << QStringList{"100", "$"};
        QTest::newRow("decimal comma")
            << QStringList{"4.860.00", "EUR"} << QStringList{"4.860,00", "EUR"};
        QTest::newRow("large amount") << QStringList{"1.234.567.89"} << QStringList{"1.234.567,89"};
        QTest::newRow("date stays") << QStringList{"12.03.24"} << QStringList{"12.03.24"};
        QTest::newRow("full date stays") << QStringList{"12.03.2024"} << QStringList{"12.03.2024"};
        QTest::newRow("correct amount stays") << QStringList{"4.860,00"} << QStringList{"4.860,00"};
    }
    void legal_text_is_corrected() {
        QFETCH(QStringList, read);
        QFETCH(QStringList, corrected);
        std::vector<RecognisedWord> words;
        for (const QString& text : read)
            words.push_back({text.toStdString(), 0, 0, 0, 0, 0, 0, false});
        correct_legal_text(words);
        QStringList out;
        for (const RecognisedWord& word : words)
            out << QString::fromStdString(word.text);
        QCOMPARE(out, corrected);
    }
};

QTEST_GUILESS_MAIN(TextRecognitionTest)
#include "text_recognition_test.moc"
