#include "engine/pdf/brief_lock.h"
#include "engine/pdf/mupdf_context.h"
#include "engine/pdf/pdf_document.h"
#include "engine/stamp/stamping.h"
#include "tests/engine/readback.h"
#include "tests/engine/stored_numbering.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace lumarek;
using namespace lumarek::testing;

namespace {

std::string utf8(const QString& path) {
    return path.toStdString();
}

Settings stamp_settings() {
    return {{"start_no", 1},     {"position", "Unten rechts"}, {"font_size", 10.0},
            {"margin_x", 24.09}, {"margin_y", 24.09},          {"prefix", "Anlage"}};
}

void encrypt(const QString& in, const QString& out, const QString& user_password) {
    const ToolRun run =
        run_tool("qpdf", {"--encrypt", user_password, "owner-secret", "256", "--", in, out});
    QCOMPARE(run.exit_code, 0);
}

} // namespace

class PdfLayerTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

  private slots:
    void initTestCase() {
        if (!readers_available())
            QSKIP("poppler-utils and qpdf are needed to read files back");
        QVERIFY(dir.isValid());
    }

    // Each refused as damaged, in a sentence of ours: MuPDF's own words are for the log.
    void bad_files_fail_with_a_message_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray valid =
            QByteArray::fromStdString(fixture::pdf_bytes(one_page(text_page())));
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("text named .pdf") << QByteArray("Sehr geehrte Damen und Herren,\n");
        QTest::newRow("truncated to its header") << valid.left(20);
        QTest::newRow("repaired into no pages")
            << QByteArray("%PDF-1.7\n1 0 obj\n<< /Type /Catalog >>\nendobj\n"
                          "trailer\n<< /Root 1 0 R >>\n%%EOF\n");
    }
    void bad_files_fail_with_a_message() {
        QFETCH(QByteArray, bytes);
        write_file(path("bad.pdf"), bytes);
        try {
            open_pdf(utf8(path("bad.pdf")));
            QFAIL("opened a file that holds no usable PDF");
        } catch (const PdfError& error) {
            QVERIFY(QString::fromUtf8(error.what()).size() > 10);
            QCOMPARE(error.kind(), ErrorKind::Damaged);
            const std::string message = error.user_message();
            QVERIFY(message == "Die Datei kann nicht als PDF geöffnet werden." ||
                    message == "Die Datei enthält keine lesbaren Seiten.");
        }
    }

    // A download cut short: MuPDF's repair finds every page, but not the last one's content.
    void repaired_file_that_lost_page_content_fails() {
        fixture::Document doc = one_page(text_page("eins"));
        doc.pages.push_back(text_page("zwei"));
        doc.compress = false;
        const QByteArray whole = QByteArray::fromStdString(fixture::pdf_bytes(doc));
        const qsizetype last_content = whole.lastIndexOf("BT /F1 12 Tf");
        const qsizetype cut = whole.lastIndexOf(" 0 obj", last_content);
        write_file(path("cut.pdf"), whole.left(whole.lastIndexOf('\n', cut) + 1));
        try {
            open_pdf(utf8(path("cut.pdf")));
            QFAIL("numbered a file whose second page lost its content");
        } catch (const PdfError& error) {
            QCOMPARE(QString::fromUtf8(error.what()),
                     QString("Die Datei ist beschädigt: Der Inhalt von Seite 2 fehlt."));
            QCOMPARE(error.kind(), ErrorKind::Damaged);
        }
        // A file that needed repair but kept everything is numbered as usual.
        write_file(path("no-xref.pdf"), whole.left(whole.lastIndexOf("xref")));
        QCOMPARE(count_pages(open_pdf(utf8(path("no-xref.pdf")))), 2);
    }

    void missing_file_fails() {
        for (const QString& name : {path("nicht-da.pdf"), path("weg/nicht-da.pdf")}) {
            try {
                open_pdf(utf8(name));
                QFAIL("opened a file that is not there");
            } catch (const PdfError& error) {
                QCOMPARE(error.kind(), ErrorKind::NotFound);
                QCOMPARE(QString::fromStdString(error.user_message()),
                         QString("Die Datei wurde nicht gefunden (gelöscht oder verschoben?)."));
            }
        }
    }

    // Without its password, or with a wrong one, the file stays shut and says why; with it
    // the file opens.
    void user_password_is_asked_for_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("none") << ""
                              << "Die Datei ist durch ein Kennwort geschützt und kann nicht "
                                 "geöffnet werden.";
        QTest::newRow("wrong") << "falsch"
                               << "Das Kennwort für die Datei ist falsch.";
        QTest::newRow("right") << "geheim"
                               << "";
    }
    void user_password_is_asked_for() {
        QFETCH(QString, password);
        QFETCH(QString, message);
        write_fixture(path("plain.pdf"), one_page(text_page()));
        encrypt(path("plain.pdf"), path("locked.pdf"), "geheim");
        try {
            PdfDocument doc = open_pdf(utf8(path("locked.pdf")), password.toStdString());
            QVERIFY2(message.isEmpty(), "opened a file with a wrong password or none");
            QCOMPARE(count_pages(doc), 1);
        } catch (const PdfError& error) {
            QCOMPARE(QString::fromStdString(error.user_message()), message);
            QCOMPARE(error.kind(), ErrorKind::NeedsPassword);
        }
    }

    // Owner-protected files (empty user password) open without a password, and their
    // copies are written without encryption. An object nothing refers to, numbered before
    // the encryption dictionary, is where renumbering on save pointed the kept encryption
    // at the wrong object; pages with equal images are where the duplicate search did.
    void owner_protected_copies_are_written_unencrypted_data() {
        QTest::addColumn<QStringList>("encryption");
        QTest::newRow("RC4 128 bit") << QStringList{
            "--allow-weak-crypto", "--encrypt", "", "OWNER", "128", "--use-aes=n", "--"};
        QTest::newRow("AES 256 bit") << QStringList{"--encrypt", "", "OWNER", "256", "--"};
    }
    void owner_protected_copies_are_written_unencrypted() {
        QFETCH(QStringList, encryption);
        fixture::Document doc;
        doc.unreferenced_object = true;
        for (const char* text : {"Vertrag", "Anlage", "Rechnung"}) {
            fixture::Page page = text_page(text);
            page.image_width = 40;
            page.image_height = 40;
            page.content += fixture::image_content(50, 50, 80, 80);
            doc.pages.push_back(page);
        }
        write_fixture(path("plain.pdf"), doc);
        const ToolRun run =
            run_tool("qpdf", QStringList{"--preserve-unreferenced"} + encryption +
                                 QStringList{path("plain.pdf"), path("protected.pdf")});
        QCOMPARE(run.exit_code, 0);

        PdfDocument merged = new_pdf();
        PdfDocument protected_doc = open_pdf(utf8(path("protected.pdf")));
        for (int i = 0; i < 3; ++i) {
            PdfPage page = page_at(protected_doc, i);
            add_page_numbering(page, numbering_of(stamp_settings()), 0, i);
        }
        append_pages(merged, protected_doc);
        save_pdf(protected_doc, utf8(path("protected-copy.pdf")));
        save_pdf(merged, utf8(path("merged.pdf")));
        for (const QString name : {"protected-copy.pdf", "merged.pdf"}) {
            QCOMPARE(qpdf_problems(path(name)), QString());
            QVERIFY(run_tool("qpdf", {"--show-encryption", path(name)})
                        .out.contains("File is not encrypted"));
            QCOMPARE(text_on_page(path(name), 0), QString("Vertrag Anlage 1"));
            QCOMPARE(text_on_page(path(name), 2), QString("Rechnung Anlage 1"));
        }
    }

    // A form as office suites export it: the field's value is in /V, the form asks
    // readers to draw it from there, and the appearance stream shows nothing.
    void merged_page_shows_fields_of_a_form_that_needs_appearances() {
        fixture::Document doc = one_page(text_page("Formular"));
        doc.form_field = fixture::FormField{"Name", "Alice"};
        doc.stale_form_appearance = true;
        write_fixture(path("form.pdf"), doc);
        QCOMPARE(text_on_page(path("form.pdf"), 0), QString("Formular Alice"));

        PdfDocument merged = new_pdf();
        PdfDocument source = open_pdf(utf8(path("form.pdf")));
        append_pages(merged, source);
        save_pdf(merged, utf8(path("merged.pdf")));
        save_pdf(source, utf8(path("copy.pdf")));
        QCOMPARE(text_on_page(path("merged.pdf"), 0), QString("Formular Alice"));
        QCOMPARE(text_on_page(path("copy.pdf"), 0), QString("Formular Alice"));
        QCOMPARE(qpdf_problems(path("merged.pdf")), QString());
    }

    // A byte changed in a page's dictionary: poppler still reads the page, MuPDF cannot
    // and would number it as a blank page.
    void page_whose_dictionary_cannot_be_read_is_refused() {
        fixture::Document doc = one_page(text_page("eins"));
        doc.pages.push_back(text_page("zwei"));
        doc.compress = false;
        QByteArray bytes = QByteArray::fromStdString(fixture::pdf_bytes(doc));
        const qsizetype second_page =
            bytes.indexOf("/Type /Page /Parent", bytes.indexOf("/Type /Page /Parent") + 1);
        const qsizetype key = bytes.indexOf("/F1", second_page);
        bytes[key] = '"';
        write_file(path("damaged.pdf"), bytes);
        try {
            open_pdf(utf8(path("damaged.pdf")));
            QFAIL("opened a file whose second page MuPDF cannot read");
        } catch (const PdfError& error) {
            QVERIFY(
                QString::fromUtf8(error.what())
                    .startsWith("Die Datei ist beschädigt: Seite 2 kann nicht gelesen werden."));
            QCOMPARE(error.kind(), ErrorKind::Damaged);
        }
    }

    // Content with a string longer than the lexer's first buffer: a long line of text
    // written as one string, common in office documents.
    void page_with_a_long_string_is_stamped() {
        fixture::Page page = text_page();
        page.content = fixture::text_content({std::string(400, 'x')}, 20, 800, 1);
        write_fixture(path("long.pdf"), one_page(page));
        PdfDocument doc = open_pdf(utf8(path("long.pdf")));
        PdfPage first = page_at(doc, 0);
        add_page_numbering(first, numbering_of(stamp_settings()), 0, 0);
        save_pdf(doc, utf8(path("long-copy.pdf")));
        QCOMPARE(text_on_page(path("long-copy.pdf"), 0), QString(400, 'x') + " Anlage 1");
    }

    void save_replaces_the_target_whole() {
        write_fixture(path("source.pdf"), one_page(text_page()));
        write_file(path("target.pdf"), "earlier run");
        PdfDocument doc = open_pdf(utf8(path("source.pdf")));
        save_pdf(doc, utf8(path("target.pdf")));
        QCOMPARE(poppler_page_count(path("target.pdf")), 1);
        QCOMPARE(QDir(dir.path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden), QStringList());
    }

    void failed_save_leaves_nothing_behind() {
        write_fixture(path("source.pdf"), one_page(text_page()));
        QDir(dir.path()).mkpath("occupied.pdf/inside");
        for (const QString& target : {path("occupied.pdf"), path("no-such-folder/x.pdf")}) {
            PdfDocument doc = open_pdf(utf8(path("source.pdf")));
            try {
                save_pdf(doc, utf8(target));
                QFAIL("saved where no file can be written");
            } catch (const PdfError& error) {
                // The system's reason helps the user; MuPDF's words do not.
                QCOMPARE(error.kind(), ErrorKind::NotWritable);
                const QString message = QString::fromStdString(error.user_message());
                QVERIFY2(message.startsWith("Die Datei kann nicht gespeichert werden (") &&
                             !message.contains(".tmp"),
                         qPrintable(message));
            }
        }
        QVERIFY(QFileInfo(path("occupied.pdf/inside")).isDir());
        QCOMPARE(QDir(dir.path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden), QStringList());
    }

    // Saving renumbers and merges objects in memory: a saved document is finished.
    void saved_document_is_finished() {
        write_fixture(path("source.pdf"), one_page(text_page()));
        PdfDocument doc = open_pdf(utf8(path("source.pdf")));
        PdfPage page = page_at(doc, 0);
        PdfDocument merged = new_pdf();
        save_pdf(doc, utf8(path("copy.pdf")));
        QVERIFY_THROWS_EXCEPTION(PdfError,
                                 add_page_numbering(page, numbering_of(stamp_settings()), 0, 0));
        QVERIFY_THROWS_EXCEPTION(PdfError, append_pages(merged, doc));
        QVERIFY_THROWS_EXCEPTION(PdfError, save_pdf(doc, utf8(path("copy-2.pdf"))));
        QCOMPARE(text_on_page(path("copy.pdf"), 0), QString("Inhalt"));
    }

    void append_copies_pages_and_shares_objects_once() {
        fixture::Document shared;
        shared.share_image = true;
        for (int i = 0; i < 6; ++i) {
            fixture::Page page = text_page(QString("Seite %1").arg(i + 1));
            page.image_width = 400;
            page.image_height = 400;
            page.content += fixture::image_content(50, 50, 200, 200);
            shared.pages.push_back(page);
        }
        write_fixture(path("shared.pdf"), shared);
        write_fixture(path("single.pdf"), one_page(text_page("Einzeln")));

        PdfDocument merged = new_pdf();
        PdfDocument a = open_pdf(utf8(path("shared.pdf")));
        PdfDocument b = open_pdf(utf8(path("single.pdf")));
        append_pages(merged, a);
        append_pages(merged, b);
        append_pages(merged, a, 2);
        append_pages(merged, b);
        QCOMPARE(count_pages(merged), 9);
        truncate_pages(merged, 8);
        QVERIFY_THROWS_EXCEPTION(PdfError, append_pages(merged, b, 1));
        save_pdf(merged, utf8(path("merged.pdf")));
        QCOMPARE(poppler_page_count(path("merged.pdf")), 8);
        QCOMPARE(text_on_page(path("merged.pdf"), 6), QString("Einzeln"));
        QCOMPARE(text_on_page(path("merged.pdf"), 7), QString("Seite 3"));
        // Six pages share one image: the merged file must not hold six copies of it.
        QVERIFY(QFileInfo(path("merged.pdf")).size() < QFileInfo(path("shared.pdf")).size() * 3);
    }

    // Links and filled form fields are part of what a page shows: the merged file keeps
    // them, each internal link pointing at the merged copy of its target page, and each
    // field drawn where it was.
    void merged_pages_keep_links_and_fields() {
        fixture::Document doc;
        for (int i = 0; i < 3; ++i) {
            fixture::Page page = text_page(QString("Seite %1").arg(i + 1));
            page.link_uri = "https://example.org/akte";
            page.link_to_page = (i + 1) % 3;
            doc.pages.push_back(page);
        }
        doc.outline = {{"Klageschrift", 0}};
        doc.form_field = fixture::FormField{"Aktenzeichen", "12 O 345/26"};
        write_fixture(path("rich.pdf"), doc);

        PdfDocument merged = new_pdf();
        PdfDocument source = open_pdf(utf8(path("rich.pdf")));
        append_pages(merged, source);
        append_pages(merged, source, 1);
        save_pdf(merged, utf8(path("merged.pdf")));
        QCOMPARE(qpdf_problems(path("merged.pdf")), QString());
        // The filled field is drawn into the page where it showed.
        QCOMPARE(box_of(words_on_page(path("merged.pdf"), 0), "345/26"),
                 box_of(words_on_page(path("rich.pdf"), 0), "345/26"));
        QVERIFY(!box_of(words_on_page(path("merged.pdf"), 0), "345/26").isEmpty());

        const PdfObjects merged_objects = qpdf_objects(path("merged.pdf"));
        QCOMPARE(merged_objects.pages.size(), 4); // no page came along through a link
        QStringList internal_targets;
        for (int p = 0; p < 4; ++p) {
            const QList<QJsonObject> annotations = merged_objects.annotations(p);
            QCOMPARE(annotations.size(), 2); // the field is no annotation any more
            for (const QJsonObject& annotation : annotations) {
                QCOMPARE(annotation["/P"].toString(), merged_objects.pages[p]);
                if (annotation.contains("/Dest"))
                    internal_targets << QString::number(
                        merged_objects.pages.indexOf(annotation["/Dest"].toArray()[0].toString()));
            }
        }
        // Pages 1-3 link to 2, 3, 1; the single copy of page 2 links to page 3, which is
        // not part of that copy, so its internal link has no target any more.
        QCOMPARE(internal_targets, QStringList({"1", "2", "0"}));
    }

    // Links through named destinations (here made by groff's PDF writer, with the names
    // in the catalog's /Dests) point at the merged copies of their pages; a name that
    // resolves to nothing leaves its link out.
    void merged_pages_keep_links_through_named_destinations() {
        write_file(path("links.ms"), ".pdfhref M -N start\nErste Seite.\n"
                                     ".pdfhref L -D kapitel -- Zum Kapitel\n"
                                     ".pdfhref L -D fehlt -- Ins Leere\n.bp\n"
                                     ".pdfhref M -N kapitel\nZweite Seite.\n"
                                     ".pdfhref L -D start -- Zum Anfang\n");
        const ToolRun groff = run_tool("groff", {"-ms", "-Tpdf", "-mpdfmark", path("links.ms")});
        if (groff.exit_code != 0)
            QSKIP("groff with its PDF output is needed for this fixture");
        write_file(path("links.pdf"), groff.out);

        PdfDocument merged = new_pdf();
        PdfDocument cover = open_pdf(utf8(path("links.pdf")));
        append_pages(merged, cover, 1);
        PdfDocument source = open_pdf(utf8(path("links.pdf")));
        append_pages(merged, source);
        save_pdf(merged, utf8(path("merged.pdf")));
        QCOMPARE(qpdf_problems(path("merged.pdf")), QString());

        const PdfObjects objects = qpdf_objects(path("merged.pdf"));
        QCOMPARE(objects.pages.size(), 3);
        QStringList targets;
        for (int p = 0; p < 3; ++p) {
            for (const QJsonObject& annotation : objects.annotations(p)) {
                const QJsonArray dest = annotation["/Dest"].toArray();
                targets << QString("%1→%2").arg(p).arg(
                    dest.isEmpty() ? QString("-")
                                   : QString::number(objects.pages.indexOf(dest[0].toString())));
            }
        }
        // The lone copy of page 2 has no page 1 to go to, nor has the name that names no
        // destination; the whole file's links go to its own pages 1 and 2 (merged pages 2
        // and 3).
        QCOMPARE(targets, QStringList({"0→-", "1→2", "1→-", "2→1"}));
    }

    // A save leaves out every object equal to another, as MuPDF's most thorough clean-up
    // does (here an image per page and a label per page, all alike), yet compares only
    // objects that look alike: comparing every pair grows with the square of the pages.
    void save_merges_equal_objects_comparing_only_look_alikes() {
        constexpr int pages = 150;
        fixture::Document doc;
        for (int i = 0; i < pages; ++i) {
            fixture::Page page = text_page(QString("Seite %1").arg(i + 1));
            page.image_width = 32;
            page.image_height = 32;
            page.content += fixture::image_content(50, 50, 100, 100);
            doc.pages.push_back(page);
        }
        write_fixture(path("alike.pdf"), doc);
        PdfDocument source = open_pdf(utf8(path("alike.pdf")));
        for (int i = 0; i < pages; ++i) {
            PdfPage page = page_at(source, i);
            add_page_numbering(page, numbering_of(stamp_settings()), 0, i);
        }
        PdfDocument merged = new_pdf();
        append_pages(merged, source);
        save_pdf(source, utf8(path("alike-copy.pdf")));
        save_pdf(merged, utf8(path("alike-merged.pdf")));

        for (const PdfDocument* saved : {&source, &merged}) {
            const DuplicateSearch& search = saved->state()->duplicate_search;
            QVERIFY(search.merged >= 2 * (pages - 1));
            QVERIFY2(search.comparisons <= search.objects,
                     qPrintable(QString("%1 comparisons for %2 objects")
                                    .arg(search.comparisons)
                                    .arg(search.objects)));
        }
        for (const QString name : {"alike-copy.pdf", "alike-merged.pdf"}) {
            const QString file = path(name);
            QCOMPARE(qpdf_problems(file), QString());
            QCOMPARE(poppler_page_count(file), pages);
            QCOMPARE(text_on_page(file, pages - 1), QString("Seite 150 Anlage 1"));
            // MuPDF's own clean-up finds nothing left to merge.
            QCOMPARE(run_tool("mutool", {"clean", "-gggg", file, path("again.pdf")}).exit_code, 0);
            QCOMPARE(qpdf_objects(path("again.pdf")).objects.size(),
                     qpdf_objects(file).objects.size());
        }
    }

    // A file that repeats a page, as `qpdf --pages` writes it, holds two page objects
    // alike in every entry; merging them would leave one page twice in the page tree.
    void save_keeps_equal_pages_apart() {
        write_fixture(path("once.pdf"), one_page(text_page("Einmal")));
        QCOMPARE(run_tool("qpdf", {"--empty", "--pages", path("once.pdf"), path("once.pdf"), "--",
                                   path("twice.pdf")})
                     .exit_code,
                 0);
        PdfDocument doc = open_pdf(utf8(path("twice.pdf")));
        save_pdf(doc, utf8(path("twice-copy.pdf")));
        QCOMPARE(qpdf_problems(path("twice-copy.pdf")), QString());
        const QStringList pages = qpdf_objects(path("twice-copy.pdf")).pages;
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages[0] != pages[1]);
        QCOMPARE(text_on_page(path("twice-copy.pdf"), 1), QString("Einmal"));
    }

    // While a long document is worked on its pages hang below intermediate nodes, so that
    // finding a page does not pass every page before it; the files are written with a
    // flat page tree as before, every page in its place and every link on its target.
    void long_documents_keep_page_order_links_and_flat_tree() {
        constexpr int pages = 300;
        fixture::Document doc;
        for (int i = 0; i < pages; ++i) {
            fixture::Page page = text_page(QString("Seite %1").arg(i + 1));
            page.link_to_page = (i + 131) % pages;
            doc.pages.push_back(page);
        }
        write_fixture(path("long.pdf"), doc);
        PdfDocument source = open_pdf(utf8(path("long.pdf")));
        for (int i = 0; i < pages; ++i) {
            PdfPage page = page_at(source, i);
            add_page_numbering(page, numbering_of(stamp_settings()), 0, i);
        }
        PdfDocument merged = new_pdf();
        append_pages(merged, source);
        truncate_pages(merged, 200);
        append_pages(merged, source, 250);
        save_pdf(source, utf8(path("long-copy.pdf")));
        save_pdf(merged, utf8(path("long-merged.pdf")));

        // The merged file: pages 1 to 200, then page 251 once more.
        const QList<std::pair<QString, int>> files = {{"long-copy.pdf", pages},
                                                      {"long-merged.pdf", 201}};
        for (const auto& [name, count] : files) {
            const QString file = path(name);
            QCOMPARE(qpdf_problems(file), QString());
            const PdfObjects objects = qpdf_objects(file);
            QCOMPARE(objects.pages.size(), count);
            for (int p = 0; p < count; ++p) {
                const int source_page = count < pages && p >= 200 ? 250 : p;
                if (p == 0 || p == 128 || p == count - 1)
                    QCOMPARE(text_on_page(file, p),
                             QString("Seite %1 Anlage 1").arg(source_page + 1));
                QCOMPARE(objects.dict(objects.pages[p])["/Parent"],
                         objects.dict(objects.pages[0])["/Parent"]);
            }
            const QJsonArray dest = objects.annotations(0).value(0)["/Dest"].toArray();
            QCOMPARE(dest.first().toString(), objects.pages[131]);
        }
    }

    void render_is_twice_the_page_size_without_alpha() {
        fixture::Page page = text_page();
        page.media_box = "0 0 300 200";
        write_fixture(path("small.pdf"), one_page(page));
        PdfDocument doc = open_pdf(utf8(path("small.pdf")));
        PdfPage first = page_at(doc, 0);
        const std::vector<unsigned char> png = render_png(first);
        const QImage image = QImage::fromData(png.data(), int(png.size()), "PNG");
        QCOMPARE(image.size(), QSize(600, 400));
        QVERIFY(!image.hasAlphaChannel());
        QVERIFY_THROWS_EXCEPTION(PdfError, page_at(doc, 1));
    }

    // The batch thread and the preview use the layer at once, on the same source file.
    void two_threads_stamp_and_render_the_same_file() {
        fixture::Document doc;
        for (int i = 0; i < 4; ++i)
            doc.pages.push_back(text_page(QString("Seite %1").arg(i + 1)));
        write_fixture(path("both.pdf"), doc);
        const std::string source = utf8(path("both.pdf"));
        std::atomic<int> failures{0};
        std::thread stamper([&] {
            for (int round = 0; round < 12; ++round) {
                try {
                    PdfDocument copy = open_pdf(source);
                    for (int i = 0; i < count_pages(copy); ++i) {
                        PdfPage page = page_at(copy, i);
                        add_page_numbering(page, numbering_of(stamp_settings()), 0, i);
                    }
                    save_pdf(copy, utf8(path(QString("round-%1.pdf").arg(round))));
                } catch (const std::exception&) {
                    ++failures;
                }
            }
        });
        std::thread renderer([&] {
            for (int round = 0; round < 12; ++round) {
                try {
                    PdfDocument view = open_pdf(source);
                    PdfPage page = page_at(view, round % 4);
                    add_page_numbering(page, numbering_of(stamp_settings()), 0, round % 4);
                    if (render_png(page).size() < 1000)
                        ++failures;
                } catch (const std::exception&) {
                    ++failures;
                }
            }
        });
        stamper.join();
        renderer.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(text_on_page(path("round-11.pdf"), 3), QString("Seite 4 Anlage 1"));
    }

    // A worker with MuPDF state of its own works beside the shared contexts, and its
    // thread works on with a shared one once it ends.
    void own_context_works_beside_the_shared_ones() {
        fixture::Document doc;
        doc.pages.push_back(text_page("Seite 1"));
        write_fixture(path("own.pdf"), doc);
        const std::string source = utf8(path("own.pdf"));
        const auto number = [&](const QString& out) {
            PdfDocument copy = open_pdf(source);
            PdfPage page = page_at(copy, 0);
            add_page_numbering(page, numbering_of(stamp_settings()), 0, 0);
            save_pdf(copy, utf8(path(out)));
        };
        std::atomic<int> failures{0};
        std::thread worker([&] {
            try {
                {
                    const mupdf::OwnContext own;
                    for (int round = 0; round < 6; ++round)
                        number(QString("own-%1.pdf").arg(round));
                }
                number("shared-again.pdf");
            } catch (const std::exception&) {
                ++failures;
            }
        });
        for (int round = 0; round < 6; ++round)
            number(QString("shared-%1.pdf").arg(round));
        worker.join();
        QCOMPARE(failures.load(), 0);
        for (const char* out : {"own-5.pdf", "shared-5.pdf", "shared-again.pdf"})
            QCOMPARE(text_on_page(path(out), 0), QString("Seite 1 Anlage 1"));
    }

    // The lock MuPDF takes around every allocation: threads that meet on it, more than
    // there are cores, so that some wait long enough to sleep, lose no update.
    void brief_lock_excludes_under_contention() {
        mupdf::BriefLock lock;
        long long count = 0;
        constexpr int threads = 6;
        constexpr int rounds = 200000;
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&] {
                for (int i = 0; i < rounds; ++i) {
                    lock.lock();
                    ++count;
                    // Now and then held long enough that the others go to sleep.
                    if (i % 1000 == 0)
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                    lock.unlock();
                }
            });
        for (std::thread& worker : workers)
            worker.join();
        QCOMPARE(count, (long long)threads * rounds);
    }
};

QTEST_GUILESS_MAIN(PdfLayerTest)
#include "pdf_layer_test.moc"
