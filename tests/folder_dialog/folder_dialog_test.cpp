/*
 * Drives the folder dialog the way a user does, with keys and mouse clicks sent to its real
 * widgets, and checks the folder it reports, its history, its file table and its buttons. Test
 * folders are built in one temporary directory, while a second one stands in for the user's home
 * through the HOME variable. Free helper functions find widgets by object name, type paths and
 * read lists back, so the test methods mostly state input and expected result. Methods whose name
 * ends in _data fill a table, and the test of the same name runs once for each row. The last test
 * needs no dialog: it checks how a bit mask of drive letters becomes a list of entries.
 */
#include "tests/support/answering_prompts.h"
#include "ui/dialogs/drive_list.h"
#include "ui/dialogs/folder_dialog.h"
#include "ui/widgets/look.h"

#include <QAccessible>
#include <QApplication>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using lumarek::DriveEntry;
using lumarek::FolderDialog;
using lumarek::testing::AnsweringPrompts;

// Needed for drive_mask_data, which stores a QList of these entries as a column of its test table.
Q_DECLARE_METATYPE(DriveEntry)

namespace {

// A file to create in a test folder; size is in bytes and the content does not matter.
struct FileSpec {
    QString name;
    qint64 size = 0;
};
using FileSpecs = QList<FileSpec>;

} // namespace

// The macro specialises a Qt template and must stand at global scope, so the unnamed namespace is
// closed before it and opened again after it.
Q_DECLARE_METATYPE(FileSpec)

namespace {

// Gives the file its size by resizing it after opening, so megabyte files need no data buffer. The
// parent folder must exist already. A failed check only returns from this helper: the test is
// marked as failed, but its caller runs on.
void write_file(const QString& path, qint64 size) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QVERIFY(file.resize(size));
}

// Searches the whole widget tree by type and object name. A missing widget ends the test program
// through qFatal, so callers can use the result without a null check. Renaming an object in the
// dialog therefore stops the run instead of failing a single test.
template <typename T> T* widget(const FolderDialog& dialog, const char* name) {
    auto* found = dialog.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no widget named %s", name);
    return found;
}

// Reads the cells from top to bottom, so comparing the result also checks the row order. Each cell
// must hold an item, since the pointer is used unchecked.
QStringList column(const QTableWidget* table, int col) {
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << table->item(row, col)->text();
    return texts;
}

QStringList labels(const QListWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// Empties the field and sends real key events followed by Return, so the dialog reacts as it does
// to typing. With empty text only the Return is sent. The events go straight to the field, which
// is why this also works on a dialog that was never shown.
void type_path(FolderDialog& dialog, const QString& text) {
    auto* field = widget<QLineEdit>(dialog, "pathField");
    field->clear();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Clicks the middle of the entry with exactly this label. Item views take mouse events on their
// viewport, and visualItemRect uses the same coordinates. If the label is missing or occurs twice,
// the helper returns without clicking and the test is marked as failed.
void click_quick(FolderDialog& dialog, const QString& label) {
    auto* list = widget<QListWidget>(dialog, "quickAccess");
    const auto items = list->findItems(label, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(items.first()).center());
}

// Path of the folder the tree shows as its root, not of the marked row. The cast holds only while
// the tree uses a QFileSystemModel directly, with no proxy model in between.
QString tree_root(const FolderDialog& dialog) {
    auto* tree = widget<QTreeView>(dialog, "folderTree");
    return static_cast<QFileSystemModel*>(tree->model())->filePath(tree->rootIndex());
}

} // namespace

// Qt Test runs the private slots one after another on a single object, so both temporary
// directories are shared by the tests and keep what earlier ones created. Tests avoid disturbing
// each other by using folder names of their own. The directories are deleted together with the
// object.
class FolderDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir home;
    QTemporaryDir work;

    QString home_path(const QString& sub = {}) const {
        return sub.isEmpty() ? home.path() : home.filePath(sub);
    }
    // Creates the folder below work, with any missing parents, and then its files and subfolders;
    // the name may contain slashes. Calling it again for the same name is fine, as files are
    // rewritten at the given size, but whatever else is already in the folder stays there.
    QString make_folder(const QString& name, const FileSpecs& files = {},
                        const QStringList& folders = {}) {
        const QString path = work.filePath(name);
        QDir().mkpath(path);
        for (const FileSpec& file : files)
            write_file(QDir(path).filePath(file.name), file.size);
        for (const QString& folder : folders)
            QDir(path).mkpath(folder);
        return path;
    }

  private slots:
    // Runs before the other slots. HOME has to be set before a dialog is built, because the
    // expected start folder and the quick access entries depend on it. Later tests also rely on
    // Desktop and Documents existing.
    void initTestCase() {
        QVERIFY(home.isValid() && work.isValid());
        QDir(home.path()).mkpath(QStringLiteral("Desktop"));
        QDir(home.path()).mkpath(QStringLiteral("Documents"));
        qputenv("HOME", QFile::encodeName(home.path()));
    }

    void layout_and_quick_access() {
        FolderDialog dialog(nullptr, QString());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Ordner auswählen"));
        QCOMPARE(dialog.size(), QSize(1100, 680));
        QCOMPARE(widget<QPushButton>(dialog, "accent")->text(), QStringLiteral("Ordner auswählen"));
        QStringList headings;
        for (const QLabel* label : dialog.findChildren<QLabel*>(QStringLiteral("sectionTitle")))
            headings << label->text();
        // Sorted so that the order in which findChildren meets the labels does not matter.
        headings.sort();
        QCOMPARE(headings, QStringList({"PDF-Dateien in diesem Ordner", "Schnellzugriff"}));

        auto* table = widget<QTableWidget>(dialog, "pdfTable");
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Größe"));
        auto* tree = widget<QTreeView>(dialog, "folderTree");
        QVERIFY(tree->isHeaderHidden());
        // Column 0 holds the folder names; the model's remaining columns must stay hidden.
        for (int col = 1; col < tree->model()->columnCount(); ++col)
            QVERIFY(tree->isColumnHidden(col));

        // Downloads does not exist in this home, so it is left out; no drives off Windows.
        auto* quick = widget<QListWidget>(dialog, "quickAccess");
        QCOMPARE(labels(quick),
                 QStringList({"Desktop", "Benutzerordner", "Dokumente", "Dieser PC"}));
        // The user role of an entry carries the path it opens, separate from the translated label.
        QCOMPARE(quick->item(1)->data(Qt::UserRole).toString(), home_path());
        // Row 3 is a heading: without flags it can be neither selected nor activated, and it
        // carries no path.
        QCOMPARE(quick->item(3)->flags(), Qt::NoItemFlags);
        QVERIFY(quick->item(3)->data(Qt::UserRole).isNull());
    }

    // A start path that is not an existing folder falls back to home. That includes a file:
    // with_file/a.pdf leads to home and not to with_file.
    void start_folder_data() {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("expected");
        const QString folder = make_folder(QStringLiteral("start"));
        QTest::newRow("existing folder") << folder << folder;
        QTest::newRow("empty") << QString() << home_path();
        QTest::newRow("missing folder") << work.filePath("gone") << home_path();
        QTest::newRow("a file") << (make_folder("with_file", {{"a.pdf", 1}}) + "/a.pdf")
                                << home_path();
    }
    // The start folder is itself the first history entry, at position 0, so there is nothing to go
    // back to yet.
    void start_folder() {
        QFETCH(QString, initial);
        QFETCH(QString, expected);
        FolderDialog dialog(nullptr, initial);
        QCOMPARE(dialog.selected(), expected);
        QCOMPARE(dialog.history(), QStringList{expected});
        QCOMPARE(dialog.hpos(), 0);
        QVERIFY(!widget<QPushButton>(dialog, "backButton")->isEnabled());
        QCOMPARE(widget<QLineEdit>(dialog, "pathField")->text(), expected);
        QCOMPARE(tree_root(dialog), expected);
    }

    // With neither a start folder nor a home the dialog has no folder at all: the selected path is
    // empty and the history position is -1.
    void no_folder_when_home_is_missing() {
        const QByteArray saved = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(work.filePath("no_such_home")));
        FolderDialog dialog(nullptr, QString());
        // Restored before the first comparison, because a failing one leaves the function at once
        // and later tests would run with the wrong home.
        qputenv("HOME", saved);
        QCOMPARE(dialog.selected(), QString());
        QCOMPARE(dialog.hpos(), -1);
        QCOMPARE(widget<QLabel>(dialog, "infoLabel")->text(),
                 QStringLiteral("Keine PDF-Dateien oder Bilder in diesem Ordner"));
        QVERIFY(!widget<QPushButton>(dialog, "accent")->isEnabled());
        // Going up from no folder must leave it that way.
        dialog.go_up();
        QCOMPARE(dialog.selected(), QString());
    }

    void pdf_listing_data() {
        QTest::addColumn<FileSpecs>("files");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("sizes");
        QTest::addColumn<QString>("info");

        // 1024 * 1024 bytes is the smallest size shown in MB, with one decimal; the text file is
        // not listed.
        QTest::newRow("one PDF of 1 MiB")
            << FileSpecs{{"a.pdf", 1024 * 1024}, {"notes.txt", 5}} << QStringList()
            << QStringList{"a.pdf"} << QStringList{"1.0 MB"} << "1 PDF-Datei gefunden";
        // 12 * 1024 bytes give 12 KB, and a single byte is rounded up to 1 KB. One byte below a
        // mebibyte is still shown in KB, and rounding up turns it into 1024 KB.
        QTest::newRow("small files in whole kilobytes, rounded up")
            << FileSpecs{{"a.pdf", 12 * 1024}, {"b.pdf", 1024 * 1024 - 1}, {"c.pdf", 1}}
            << QStringList() << QStringList{"a.pdf", "b.pdf", "c.pdf"}
            << QStringList{"12 KB", "1024 KB", "1 KB"} << "3 PDF-Dateien gefunden";
        // Digits compare as numbers, so 2 comes before 10, and upper or lower case does not affect
        // the order. 2621440 bytes are 2.5 times 1024 * 1024. The sizes are listed in sorted order
        // too, which shows that each one stays with its name.
        QTest::newRow("three in natural order")
            << FileSpecs{{"Anhang 10.pdf", 100}, {"anhang 1.pdf", 0}, {"Anhang 2.pdf", 2621440}}
            << QStringList() << QStringList{"anhang 1.pdf", "Anhang 2.pdf", "Anhang 10.pdf"}
            << QStringList{"0 KB", "2.5 MB", "1 KB"} << "3 PDF-Dateien gefunden";
        // The ending is matched without regard to case, and a folder does not count even if its
        // name ends in .pdf.
        QTest::newRow("capital ending, folder named x.pdf")
            << FileSpecs{{"SCAN.PDF", 100}, {"Brief.Pdf", 100}} << QStringList{"x.pdf"}
            << QStringList{"Brief.Pdf", "SCAN.PDF"} << QStringList{"1 KB", "1 KB"}
            << "2 PDF-Dateien gefunden";
        // JPG, HEIC and TIFF files are listed and sorted together with the PDFs, and they are part
        // of the count. GIF files are left out.
        QTest::newRow("photos and scans beside PDFs")
            << FileSpecs{{"Foto 10.JPG", 100},
                         {"Foto 9.heic", 100},
                         {"Scan.tiff", 100},
                         {"b.pdf", 100},
                         {"Logo.gif", 100}}
            << QStringList() << QStringList{"b.pdf", "Foto 9.heic", "Foto 10.JPG", "Scan.tiff"}
            << QStringList{"1 KB", "1 KB", "1 KB", "1 KB"} << "4 PDF-Dateien gefunden";
        // A file named just pdf, without a dot, has no matching ending.
        QTest::newRow("none") << FileSpecs{{"readme.txt", 10}, {"pdf", 10}} << QStringList{"x.pdf"}
                              << QStringList() << QStringList()
                              << "Keine PDF-Dateien oder Bilder in diesem Ordner";
    }
    void pdf_listing() {
        QFETCH(FileSpecs, files);
        QFETCH(QStringList, folders);
        QFETCH(QStringList, names);
        QFETCH(QStringList, sizes);
        QFETCH(QString, info);
        // The row's name becomes the folder name, so each row starts with an empty folder. In a
        // shared one the files of earlier rows would be listed as well.
        const QString folder =
            make_folder(QStringLiteral("listing/") + QTest::currentDataTag(), files, folders);
        FolderDialog dialog(nullptr, folder);
        auto* table = widget<QTableWidget>(dialog, "pdfTable");
        QCOMPARE(column(table, 0), names);
        QCOMPARE(column(table, 1), sizes);
        QCOMPARE(widget<QLabel>(dialog, "infoLabel")->text(), info);
        // The accept button is enabled exactly when the table lists something.
        QCOMPARE(widget<QPushButton>(dialog, "accent")->isEnabled(), !names.isEmpty());
    }

    // Follows one history through its whole life. Four entries put the position at 3, three steps
    // back bring it to 0, and a new path then replaces everything after entry 0.
    void history_and_back() {
        const QString first = make_folder(QStringLiteral("history/first"), {{"1.pdf", 1}});
        const QString second = make_folder(QStringLiteral("history/second"));
        const QString third = make_folder(QStringLiteral("history/third"));
        const QString docs = home_path(QStringLiteral("Documents"));
        FolderDialog dialog(nullptr, first);
        // Shown first because click_quick needs entries that have been laid out in order to hit
        // them.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* back = widget<QPushButton>(dialog, "backButton");

        // Return navigates once and presses no dialog button.
        type_path(dialog, second);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.history(), QStringList({first, second}));
        QVERIFY(back->isEnabled());
        QCOMPARE(widget<QTableWidget>(dialog, "pdfTable")->rowCount(), 0);

        // Opening the current folder again still adds an entry, so the same path can stand in the
        // history twice in a row.
        click_quick(dialog, QStringLiteral("Dokumente"));
        click_quick(dialog, QStringLiteral("Dokumente"));
        QCOMPARE(dialog.history(), QStringList({first, second, docs, docs}));
        QCOMPARE(dialog.hpos(), 3);

        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(dialog.selected(), docs);
        QCOMPARE(dialog.hpos(), 2);
        QTest::mouseClick(back, Qt::LeftButton);
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(dialog.selected(), first);
        QCOMPARE(widget<QLineEdit>(dialog, "pathField")->text(), first);
        QCOMPARE(tree_root(dialog), first);
        QCOMPARE(widget<QTableWidget>(dialog, "pdfTable")->rowCount(), 1);
        QVERIFY(!back->isEnabled());
        // Going back moves only the position; the entries ahead of it are kept until the next
        // navigation.
        QCOMPARE(dialog.history().size(), 4);

        // The next navigation drops what lay after the current entry.
        type_path(dialog, third);
        QCOMPARE(dialog.history(), QStringList({first, third}));
        QCOMPARE(dialog.hpos(), 1);

        // A click on the heading must not navigate.
        click_quick(dialog, QStringLiteral("Dieser PC"));
        QCOMPARE(dialog.selected(), third);
    }

    void path_that_is_no_folder_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("missing") << work.filePath("missing/folder");
        QTest::newRow("a file") << make_folder("typed", {{"a.pdf", 1}}) + "/a.pdf";
        QTest::newRow("empty") << QString();
    }
    // A rejected path changes nothing but the field, which keeps the text as typed; folder,
    // history, table and tree stay where they were. The dialog is shown so that the visibility
    // check can tell that Return did not close it.
    void path_that_is_no_folder() {
        QFETCH(QString, typed);
        const QString start = make_folder(QStringLiteral("stay"), {{"keep.pdf", 1}});
        FolderDialog dialog(nullptr, start);
        dialog.show();
        type_path(dialog, typed);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.selected(), start);
        QCOMPARE(dialog.history(), QStringList{start});
        QCOMPARE(widget<QLineEdit>(dialog, "pathField")->text(), typed);
        QCOMPARE(column(widget<QTableWidget>(dialog, "pdfTable"), 0), QStringList{"keep.pdf"});
        QCOMPARE(tree_root(dialog), start);
    }

    void typed_paths_are_normalised_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tilde") << "~" << home_path();
        QTest::newRow("tilde slash") << "~/" << home_path();
        QTest::newRow("below home") << "~/Documents" << home_path("Documents");
        // The tilde becomes home, Documents/.. cancels out, and the doubled slash, the dot and the
        // trailing slash disappear, which leaves Desktop in home.
        QTest::newRow("dots, doubled and trailing separators")
            << "~/Documents/..//Desktop/./" << home_path("Desktop");
        // The folder must exist, because the next row expects it to open. Only a tilde standing
        // alone or followed by a slash means home.
        QDir(home_path()).mkpath(QStringLiteral("~Akten"));
        QTest::newRow("tilde with a name is a relative path") << "~Akten" << home_path("~Akten");
        QTest::newRow("relative to working directory")
            << "Documents/../Desktop" << home_path("Desktop");
        // There is nothing above the root, so the path stays there.
        QTest::newRow("root") << "/.."
                              << "/";
    }
    void typed_paths_are_normalised() {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        // The working directory belongs to the whole process. It is home only while the path is
        // typed, as the relative rows need, and is put back before a failing comparison could
        // leave the function.
        const QString saved = QDir::currentPath();
        QDir::setCurrent(home_path());
        FolderDialog dialog(nullptr, work.path());
        type_path(dialog, typed);
        QDir::setCurrent(saved);
        QCOMPARE(dialog.selected(), expected);
        QCOMPARE(widget<QLineEdit>(dialog, "pathField")->text(), expected);
        QCOMPARE(dialog.history(), QStringList({work.path(), expected}));
    }

    // Going up counts as a navigation: it adds an entry and moves the position from 0 to 1, rather
    // than stepping back.
    void up() {
        const QString child = make_folder(QStringLiteral("up/child"));
        FolderDialog dialog(nullptr, child);
        QTest::mouseClick(widget<QPushButton>(dialog, "upButton"), Qt::LeftButton);
        QCOMPARE(dialog.selected(), work.filePath("up"));
        QCOMPARE(dialog.hpos(), 1);

        dialog.set_path(QStringLiteral("/"));
        // At the root there is no parent, so going up must add no entry either.
        const QStringList history = dialog.history();
        dialog.go_up();
        QCOMPARE(dialog.selected(), QStringLiteral("/"));
        QCOMPARE(dialog.history(), history);
    }

    void tree_double_click_opens_folder() {
        const QString parent = make_folder(QStringLiteral("tree"), {}, {"beta", "alpha"});
        FolderDialog dialog(nullptr, parent);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* tree = widget<QTreeView>(dialog, "folderTree");
        auto* model = static_cast<QFileSystemModel*>(tree->model());
        // The model reads folders in the background, so the rows appear some time after the dialog
        // does.
        QTRY_COMPARE(model->rowCount(tree->rootIndex()), 2);
        const QModelIndex beta = model->index(QDir(parent).filePath(QStringLiteral("beta")));
        // Until the view has laid the row out its rectangle is invalid, and the clicks below would
        // miss it.
        QTRY_VERIFY(tree->visualRect(beta).isValid());

        // A single click only marks the row; it takes the double click to make beta the selected
        // folder and the root of the tree.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(beta).center());
        QCOMPARE(dialog.selected(), parent);

        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(beta).center());
        QCOMPARE(dialog.selected(), QDir(parent).filePath(QStringLiteral("beta")));
        QCOMPARE(tree_root(dialog), dialog.selected());
        QCOMPARE(dialog.hpos(), 1);

        // An invalid index, which stands for no row, must not add to the history.
        dialog.tree_open(QModelIndex());
        QCOMPARE(dialog.hpos(), 1);
    }

    void keyboard_moves_and_opens_folders() {
        const QString parent = make_folder(QStringLiteral("keys"), {}, {"beta", "alpha"});
        FolderDialog dialog(nullptr, parent);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* tree = widget<QTreeView>(dialog, "folderTree");
        // The tree has the focus from the start, so the keys work without a click.
        QCOMPARE(dialog.focusWidget(), tree);
        auto* model = static_cast<QFileSystemModel*>(tree->model());
        // Looks the marked row up afresh on each call, which the waiting comparison below depends
        // on.
        const auto current = [&] { return model->fileName(tree->currentIndex()); };
        QTRY_COMPARE(current(), QStringLiteral("alpha")); // the first one is marked
        // The model sorts in the background; keys follow the sorted order.
        QTRY_COMPARE(model->fileName(model->index(0, 0, tree->rootIndex())),
                     QStringLiteral("alpha"));

        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(current(), QStringLiteral("beta"));
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(dialog.selected(), QDir(parent).filePath(QStringLiteral("beta")));
        QVERIFY(dialog.isVisible()); // Return opened the folder and chose nothing
        // Backspace in the tree goes to the parent folder.
        QTest::keyClick(tree, Qt::Key_Backspace);
        QCOMPARE(dialog.selected(), parent);
        QCOMPARE(current(), QStringLiteral("beta")); // the folder just left
        QTest::keyClick(tree, Qt::Key_Up);
        QCOMPARE(current(), QStringLiteral("alpha"));
        QTest::keyClick(tree, Qt::Key_Enter);
        QCOMPARE(dialog.selected(), QDir(parent).filePath(QStringLiteral("alpha")));
        // The entries are keys, beta, keys again and alpha. Backspace added the third one; had it
        // stepped back in the history, only two would be left.
        QCOMPARE(dialog.history().size(), 4);
    }

    // A folder marked in the tree with a click is the one whose PDFs are listed and that
    // "Ordner auswählen" takes, also the one the dialog had marked itself.
    void marked_folder_is_judged_and_taken() {
        // The parent holds subfolders but no files of its own, so the accept button can become
        // enabled only through a marked subfolder.
        const QString parent = make_folder(QStringLiteral("marked"), {}, {"Leer"});
        make_folder(QStringLiteral("marked/Akte"), {{"a.pdf", 10}, {"b.pdf", 10}});
        FolderDialog dialog(nullptr, parent);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* tree = widget<QTreeView>(dialog, "folderTree");
        auto* model = static_cast<QFileSystemModel*>(tree->model());
        auto* accept = widget<QPushButton>(dialog, "accent");
        auto* info = widget<QLabel>(dialog, "infoLabel");
        auto* table = widget<QTableWidget>(dialog, "pdfTable");
        const QModelIndex akte = model->index(QDir(parent).filePath(QStringLiteral("Akte")));
        const QModelIndex leer = model->index(QDir(parent).filePath(QStringLiteral("Leer")));
        // Akte sorts before Leer and is marked first. This mark by the dialog does not count yet:
        // the checks below still find the empty parent being judged.
        QTRY_COMPARE(tree->currentIndex(), akte); // the dialog's own mark
        QTRY_VERIFY(tree->visualRect(leer).isValid());
        QCOMPARE(info->text(), QStringLiteral("Keine PDF-Dateien oder Bilder in diesem Ordner"));
        QVERIFY(!accept->isEnabled());

        // The row is current already, so the click changes no index, yet it must turn the dialog's
        // mark into the user's.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(akte).center());
        QCOMPARE(column(table, 0), (QStringList{"a.pdf", "b.pdf"}));
        QCOMPARE(info->text(), QStringLiteral("2 PDF-Dateien in „Akte“ gefunden"));
        QCOMPARE(dialog.selected(), parent); // still shown, not opened
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(leer).center());
        QCOMPARE(info->text(), QStringLiteral("Keine PDF-Dateien oder Bilder in „Leer“"));
        QVERIFY(!accept->isEnabled());
        // Moving the mark from Leer up to Akte by key has the same effect as clicking it.
        QTest::keyClick(tree, Qt::Key_Up);
        QVERIFY(accept->isEnabled());
        // Accepting makes the marked folder the selected one, although the tree still showed its
        // parent.
        QTest::mouseClick(accept, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.selected(), QDir(parent).filePath(QStringLiteral("Akte")));
    }

    // Tab leads from the path field to the places: Space opens one, Return there accepts
    // the folder as everywhere else instead of going to the place.
    void places_open_by_space_and_return_accepts() {
        const QString folder = make_folder(QStringLiteral("places"), {{"a.pdf", 1}});
        FolderDialog dialog(nullptr, folder);
        dialog.show();
        // Waits for an active window and not just a visible one, because the application reports a
        // focus widget only for the active window.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* quick = widget<QListWidget>(dialog, "quickAccess");
        widget<QLineEdit>(dialog, "pathField")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), quick);
        quick->setCurrentItem(
            quick->findItems(QStringLiteral("Benutzerordner"), Qt::MatchExactly)[0]);
        QTest::keyClick(quick, Qt::Key_Space);
        QCOMPARE(dialog.selected(), home_path());
        QVERIFY(dialog.isVisible());
        // Home contains nothing to list, so Return could not accept there. Going back shows the
        // folder with the PDF again, while the keyboard focus stays in the list.
        dialog.go_back();
        QTest::keyClick(quick, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.selected(), folder);
    }

    // Enter takes the folder shown once it holds PDFs, from anywhere but the path field and
    // a folder the user marked in the tree; Tab reaches every control without walking
    // the table's cells.
    void keyboard_accepts_and_reaches_every_control() {
        // The subfolder gives the tree a row that the dialog can mark.
        const QString folder = make_folder(QStringLiteral("enter"), {{"a.pdf", 1}}, {"sub"});
        FolderDialog dialog(nullptr, folder);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* tree = widget<QTreeView>(dialog, "folderTree");
        QTRY_VERIFY(tree->currentIndex().isValid()); // marked by the dialog, not the user

        type_path(dialog, folder);
        QVERIFY(dialog.isVisible()); // Return in the path field only opens the folder

        QStringList reached;
        tree->setFocus();
        // Twelve presses are more than the eight names looked for, which leaves room for other
        // controls and for wrapping round at the end. If Tab walked through the table cells, the
        // presses would be used up there.
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->objectName();
        }
        for (const char* name : {"pathField", "quickAccess", "networkButton", "folderTree",
                                 "pdfTable", "cancelButton", "accent", "upButton"})
            QVERIFY2(reached.contains(name), qPrintable(reached.join(' ')));

        widget<QTableWidget>(dialog, "pdfTable")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.selected(), folder);

        // The mark on sub comes from the dialog, so Return in the tree accepts the folder shown
        // instead of opening sub.
        FolderDialog from_tree(nullptr, folder);
        from_tree.show();
        QVERIFY(QTest::qWaitForWindowActive(&from_tree));
        auto* its_tree = widget<QTreeView>(from_tree, "folderTree");
        QTRY_VERIFY(its_tree->currentIndex().isValid());
        QTest::keyClick(its_tree, Qt::Key_Return);
        QCOMPARE(from_tree.result(), int(QDialog::Accepted));
        QCOMPARE(from_tree.selected(), folder);

        // With the focus on the cancel button Return presses that button, even though the folder
        // could be accepted.
        FolderDialog cancelled(nullptr, folder);
        cancelled.show();
        QVERIFY(QTest::qWaitForWindowActive(&cancelled));
        widget<QPushButton>(cancelled, "cancelButton")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(cancelled.result(), int(QDialog::Rejected));
    }

    // With the application's style sheet, as the program runs.
    void look_of_quick_access_and_accept_button() {
        // The style sheet applies to the whole application and so to every dialog built while it
        // is set.
        qApp->setStyleSheet(lumarek::style_sheet());
        const QString empty = make_folder(QStringLiteral("look/leer"));
        const QString full = make_folder(QStringLiteral("look/voll"), {{"a.pdf", 10}});
        FolderDialog dialog(nullptr, empty);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        // Each entry is high enough for its text and the padding the style sheet gives it.
        auto* quick = widget<QListWidget>(dialog, "quickAccess");
        for (int row = 0; row < quick->count(); ++row)
            QVERIFY(quick->visualItemRect(quick->item(row)).height() >=
                    quick->fontMetrics().height() + 16);

        auto* accept = widget<QPushButton>(dialog, "accent");
        // Draws the button into an image and takes the colour near its left edge at half height,
        // where the background shows.
        const auto fill = [&] {
            return accept->grab().toImage().pixelColor(6, accept->height() / 2);
        };
        QVERIFY(!accept->isEnabled());
        const QColor disabled = fill();
        dialog.set_path(full);
        QVERIFY(accept->isEnabled());
        const QColor enabled = fill();
        // Cleared before the colours are compared, since a failing comparison would skip it and
        // later tests would run with the style sheet.
        qApp->setStyleSheet(QString());
        // The enabled colour must match exactly. The disabled one only has to be close to grey,
        // with a saturation below 40 on a scale up to 255.
        QCOMPARE(enabled, QColor(0x00, 0x67, 0xc0));
        QVERIFY2(disabled.saturation() < 40, qPrintable(disabled.name()));
    }

    void network_path_data() {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QStringList>("warnings");
        // The blank inside the folder name must survive the trimming of the typed text.
        const QString share = make_folder(QStringLiteral("share folder"));
        const QStringList warning{
            QStringLiteral("Netzwerkpfad|Der Netzwerkpfad konnte nicht geöffnet werden.")};
        // Blanks and tabs outside the quotes are removed first, then the quotes themselves.
        QTest::newRow("quoted with blanks around")
            << true << "  \"" + share + "\"\t " << true << QStringList();
        // Two quotes in front and one behind: all of them go, and they need not match in number.
        QTest::newRow("doubled quotes") << true << "\"\"" + share + "\"" << true << QStringList();
        // Blanks are not trimmed again once the quotes are off, so the path starts with a blank
        // and names no folder.
        QTest::newRow("blank inside the quotes")
            << true << "\" " + share + "\"" << false << warning;
        QTest::newRow("no folder") << true << work.filePath("nowhere") << false << warning;
        // The answer is not blank, but nothing remains without the quotes, so a warning follows.
        // The row of blanks below is treated like a cancelled prompt and gives none.
        QTest::newRow("only quotes") << true << "\"\"" << false << warning;
        QTest::newRow("only blanks") << true << "   " << false << QStringList();
        QTest::newRow("cancelled") << false << share << false << QStringList();
    }
    void network_path() {
        QFETCH(bool, confirm);
        QFETCH(QString, answer);
        QFETCH(bool, opened);
        QFETCH(QStringList, warnings);
        AnsweringPrompts prompts;
        // An empty optional stands for a prompt the user cancelled, which differs from an empty
        // answer.
        prompts.texts = {confirm ? std::optional(answer) : std::nullopt};
        FolderDialog dialog(nullptr, QString());
        QTest::mouseClick(widget<QPushButton>(dialog, "networkButton"), Qt::LeftButton);

        // The parts of a request are joined by bars, and nothing follows the last one. With the
        // escapes resolved, the label shows two backslashes before server and one after it.
        QCOMPARE(prompts.text_requests,
                 QStringList{"Netzwerkpfad öffnen|Netzwerkpfad (z. B. \\\\server\\freigabe):|"});
        QCOMPARE(prompts.warnings, warnings);
        // The dialog starts in home at position 0, so only a share that was opened moves it to 1.
        QCOMPARE(dialog.selected(), opened ? work.filePath("share folder") : home_path());
        QCOMPARE(dialog.hpos(), opened ? 1 : 0);
    }

    void vanished_folder_lists_nothing() {
        const QString first = make_folder(QStringLiteral("vanish/first"), {{"a.pdf", 1}});
        const QString second = make_folder(QStringLiteral("vanish/second"), {{"b.pdf", 1}});
        FolderDialog dialog(nullptr, first);
        dialog.show();
        dialog.set_path(second);
        QVERIFY(QDir(first).removeRecursively());
        // The entry to go back to no longer exists on disk, so the dialog stays in the second
        // folder and disables the back button.
        dialog.go_back();
        QCOMPARE(dialog.selected(), second);
        QVERIFY(!widget<QPushButton>(dialog, "backButton")->isEnabled());

        // The folder being browsed goes away under the dialog.
        QVERIFY(QDir(second).removeRecursively());
        // Keeps the event loop running for a while, so that the file system model can notice the
        // removal before the list is read again.
        QTest::qWait(200);
        dialog.refresh_pdfs();
        QCOMPARE(widget<QTableWidget>(dialog, "pdfTable")->rowCount(), 0);
        QCOMPARE(widget<QLabel>(dialog, "infoLabel")->text(),
                 QStringLiteral("Keine PDF-Dateien oder Bilder in diesem Ordner"));
        QVERIFY(!widget<QPushButton>(dialog, "accent")->isEnabled());
        // The parent is still there, so going up leads out of a folder that has been deleted.
        dialog.go_up();
        QCOMPARE(dialog.selected(), work.filePath("vanish"));
    }

    void accept_and_reject() {
        const QString folder = make_folder(QStringLiteral("accept"), {{"a.pdf", 1}});
        FolderDialog accepted(nullptr, folder);
        accepted.show();
        QTest::mouseClick(widget<QPushButton>(accepted, "accent"), Qt::LeftButton);
        QCOMPARE(accepted.result(), int(QDialog::Accepted));
        QCOMPARE(accepted.selected(), folder);

        FolderDialog cancelled(nullptr, folder);
        cancelled.show();
        QTest::mouseClick(widget<QPushButton>(cancelled, "cancelButton"), Qt::LeftButton);
        QCOMPARE(cancelled.result(), int(QDialog::Rejected));
        // Rejected is 0, which is also the result of a dialog that was never closed, so the
        // visibility check is what proves that it closed.
        QVERIFY(!cancelled.isVisible());

        FolderDialog escaped(nullptr, folder);
        escaped.show();
        QVERIFY(QTest::qWaitForWindowExposed(&escaped));
        QTest::keyClick(&escaped, Qt::Key_Escape);
        QVERIFY(!escaped.isVisible());
        QCOMPARE(escaped.result(), int(QDialog::Rejected));
    }

    // Collects buttons, line edits and item views and asks Qt's accessibility layer for the name
    // of each, as a screen reader would.
    void every_control_is_named_for_assistive_technology() {
        FolderDialog dialog(nullptr, QString());
        QList<QWidget*> controls;
        for (QWidget* child : dialog.findChildren<QWidget*>()) {
            // Parts of the table itself, hidden with its row headers.
            if (qobject_cast<QHeaderView*>(child) || child->inherits("QTableCornerButton"))
                continue;
            if (qobject_cast<QAbstractButton*>(child) || qobject_cast<QLineEdit*>(child) ||
                qobject_cast<QAbstractItemView*>(child))
                controls << child;
        }
        // Printed before the count is checked, so that a wrong number can be traced to the control
        // behind it.
        for (QWidget* c : controls)
            qDebug() << c << c->isVisibleTo(&dialog);
        // Five buttons, the path field and three views: tree, table and quick access list. Adding
        // a control to the dialog means raising this number.
        QCOMPARE(controls.size(), 9);
        for (QWidget* control : controls) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY(accessible);
            QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(),
                     qPrintable(control->objectName()));
        }
        // The buddy ties a heading to the widget it describes, so the heading's text can serve as
        // that widget's name.
        for (const QLabel* label : dialog.findChildren<QLabel*>(QStringLiteral("sectionTitle")))
            QVERIFY2(label->buddy(), qPrintable(label->text()));
    }

    // Bit 0 of the mask stands for A and bit 25 for Z. The remote column lists the letters that
    // are to be reported as network drives.
    void drive_mask_data() {
        QTest::addColumn<quint32>("mask");
        QTest::addColumn<QString>("remote");
        QTest::addColumn<QList<DriveEntry>>("expected");
        // An entry consists of the label shown, the root path and the network flag; only the label
        // carries the network suffix.
        const DriveEntry a{"A:\\", "A:\\", false};
        const DriveEntry c{"C:\\", "C:\\", false};
        const DriveEntry d{"D:\\", "D:\\", false};
        const DriveEntry z{"Z:\\  (Netzlaufwerk)", "Z:\\", true};
        QTest::newRow("no drives") << 0u << "" << QList<DriveEntry>{};
        QTest::newRow("C only") << (1u << 2) << "" << QList<DriveEntry>{c};
        // Z comes first in the expression, but the entries follow the letters: bits 0, 2 and 25
        // give A, C and Z.
        QTest::newRow("letter order, Z a network drive")
            << ((1u << 25) | (1u << 2) | 1u) << "Z" << QList<DriveEntry>{a, c, z};
        // Bits 26 and 31 have no letter, so only bit 3, drive D, is left.
        QTest::newRow("bits above Z ignored")
            << ((1u << 31) | (1u << 26) | (1u << 3)) << "" << QList<DriveEntry>{d};
        // The roles are swapped here: C is remote and Z is local, so the flag has to follow the
        // reported type and not the letter.
        QTest::newRow("network flag only for remote drives")
            << ((1u << 2) | (1u << 25)) << "C"
            << QList<DriveEntry>{{"C:\\  (Netzlaufwerk)", "C:\\", true}, {"Z:\\", "Z:\\", false}};
    }
    void drive_mask() {
        QFETCH(quint32, mask);
        QFETCH(QString, remote);
        QFETCH(QList<DriveEntry>, expected);
        // Fixed, removable and CD-ROM types (3, 2, 5) must all count as local.
        const auto type = [&](const QString& root) {
            if (remote.contains(root.at(0)))
                return lumarek::remote_drive_type;
            // The lambda's return type is deduced, so these values need the u suffix to agree with
            // the type of remote_drive_type.
            return root.at(0) == u'D' ? 5u : root.at(0) == u'A' ? 2u : 3u;
        };
        const QList<DriveEntry> drives = lumarek::drive_entries(mask, type);
        QCOMPARE(drives, expected);
        // The icon depends on the network flag alone: D and A, reported with types 5 and 2, get
        // the hard disk icon as well.
        for (const DriveEntry& drive : drives)
            QCOMPARE(lumarek::drive_icon(drive),
                     drive.network ? QStyle::SP_DriveNetIcon : QStyle::SP_DriveHDIcon);
    }
};

// Supplies a main function that creates the QApplication the widgets need. The moc output has to
// be included below it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(FolderDialogTest)
#include "folder_dialog_test.moc"
