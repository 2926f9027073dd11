// Grabs the main window, filled from a small folder of PDFs, into a PNG file, and names
// every widget that got less room than it needs; given a menu's title, with that menu
// open over it; given "Ergebnis", the box a run over the folder and a damaged file ends
// with, its details unfolded. Used by scripts/screenshot.sh.
#include "config/constants.h"
#include "config/paths.h"
#include "config/settings_file.h"
#include "tests/support/fixture_pdf.h"
#include "ui/dialogs/result_box.h"
#include "ui/dialogs/user_prompts.h"
#include "ui/preview/preview_pane.h"
#include "ui/window/application.h"
#include "ui/window/main_window.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

using namespace lumarek;

namespace {

// In place of the person at the window: runs with every file, and grabs the box the run
// ends with, its details unfolded, instead of waiting for a click.
class GrabbingPrompts : public UserPrompts {
  public:
    explicit GrabbingPrompts(QString path) : path(std::move(path)) { set_prompts(this); }
    ~GrabbingPrompts() override { set_prompts(nullptr); }
    GrabbingPrompts(const GrabbingPrompts&) = delete;
    GrabbingPrompts& operator=(const GrabbingPrompts&) = delete;

    void critical_with_details(QWidget* parent, const QString& title, const QString& text,
                               const QString& summary, const QString& details) override {
        ResultBox box(parent, QMessageBox::Critical, title, text, summary, details,
                      QDialogButtonBox::Ok);
        grab(box);
    }
    bool question_with_details(QWidget* parent, const QString& title, const QString& text,
                               const QString& details) override {
        ResultBox box(parent, QMessageBox::Question, title, text, {}, details,
                      QDialogButtonBox::Yes | QDialogButtonBox::No);
        grab(box);
        return false;
    }
    int choose(QWidget*, const QString&, const QString&, const QStringList& buttons) override {
        return std::max(0, int(buttons.indexOf("Alle nummerieren, auch die fehlerhaften")));
    }

    bool grabbed = false;
    bool saved = false;

  private:
    void grab(ResultBox& box) {
        box.show();
        if (auto* details = box.findChild<QPushButton*>("detailsButton"))
            details->click();
        QTest::qWait(200);
        saved = box.grab().save(path);
        grabbed = true;
    }

    QString path;
};

} // namespace

namespace {

// A damaged file among the sample ones, so that the box has errors and details to show.
int run_result(Main& window, const QString& folder, const QString& path) {
    QFile damaged(QDir(folder).filePath("Anhang 4 Kaufvertrag.pdf"));
    if (!damaged.open(QIODevice::WriteOnly) || damaged.write("%PDF-1.7\nkaputt") < 0)
        return 1;
    damaged.close();
    GrabbingPrompts prompts(path);
    QPushButton* run = nullptr;
    for (auto* button : window.findChildren<QPushButton*>())
        if (button->text() == "PDFs erstellen")
            run = button;
    if (!run)
        return 1;
    // The list learns the new file from the folder first.
    if (!QTest::qWaitFor([&] { return run->isEnabled(); }, 10000))
        return 1;
    QTest::qWait(1500);
    run->click();
    if (!QTest::qWaitFor([&] { return prompts.grabbed; }, 60000))
        return 1;
    return prompts.saved ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    publish_build_version();
    Application app(argc, argv);
    apply_look(app);
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s OUT.png WIDTH HEIGHT [MENU]\n", argv[0]);
        return 2;
    }

    QTemporaryDir dir;
    const QString folder = dir.filePath("Klage Müller gegen Schmidt");
    QDir().mkpath(folder);
    // Pages that look like a letter, so that the preview shows a label beside real text.
    fixture::Document doc;
    for (int page = 1; page <= 2; ++page) {
        fixture::Page letter;
        letter.content = fixture::text_content({"Kanzlei Beispiel & Partner"}, 72, 770, 14) +
                         fixture::text_content(
                             {"An das Amtsgericht Musterstadt", "Gerichtsstraße 1",
                              "12345 Musterstadt", "", "Az. 12 C 345/26", "",
                              "In dem Rechtsstreit Müller gegen Schmidt wird auf die beigefügten",
                              "Unterlagen Bezug genommen. Die Rechnung vom 12.03.2024 ist bis",
                              "heute nicht beglichen; die Mahnung blieb ohne Antwort.", "",
                              "Seite " + std::to_string(page) + " von 2"},
                             72, 720, 11, 15);
        doc.pages.push_back(letter);
    }
    const std::string bytes = fixture::pdf_bytes(doc);
    for (const char* name : {"Anhang 1 Vertrag.pdf", "Anhang 2 Rechnung.pdf",
                             "Anhang 10 Schriftverkehr mit der Gegenseite vom 12.03.2024.pdf",
                             "Anhang 3 Mahnung.pdf", "Lichtbilder.PDF",
                             "Übergabeprotokoll der Wohnung Musterstraße 12 mit Zählerständen, "
                             "Schlüsselliste und Mängelliste vom 3. März.pdf"}) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(bytes.data(), qint64(bytes.size()));
    }
    redirect_app_dir(dir.path());
    // Pages the text recognition has read, so that "Zwischenspeicher leeren" names a size.
    qputenv("XDG_CACHE_HOME", dir.filePath("cache").toUtf8());
    QDir().mkpath(dir.filePath("cache/lumarek/Texterkennung"));
    QFile cached(dir.filePath("cache/lumarek/Texterkennung/deu-1-seite.json"));
    if (!cached.open(QIODevice::WriteOnly) || cached.write(QByteArray(180 * 1024, 'x')) < 0)
        return 1;
    cached.close();
    Settings s = Settings::object();
    s["folder"] = folder.toStdString();
    s["prefix"] = "Anlage K";
    s["page_numbering"] = true;
    save_settings(s);

    Main window;
    window.resize(QString(argv[2]).toInt(), QString(argv[3]).toInt());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QTest::qWait(200);
    // The preview renders its page on a thread of its own.
    const auto* pane = window.findChild<PreviewPane*>();
    if (!pane || !QTest::qWaitFor([&] { return !pane->rendering(); }, 10000))
        return 1;

    int cramped = 0;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window) || widget->objectName().startsWith("qt_"))
            continue;
        const QSize need = widget->minimumSizeHint();
        if (need.isValid() &&
            (widget->width() < need.width() || widget->height() < need.height())) {
            ++cramped;
            std::printf("cramped: %s \"%s\" %dx%d < %dx%d\n", widget->metaObject()->className(),
                        qPrintable(widget->objectName()), widget->width(), widget->height(),
                        need.width(), need.height());
        }
    }
    const QWidget* form = window.findChild<QScrollArea*>("formArea")->widget();
    const auto* list = window.findChild<QListWidget*>("list");
    std::printf("window %dx%d, form %dx%d (needs %dx%d), list shows %d rows, %d cramped\n",
                window.width(), window.height(), form->width(), form->height(),
                form->minimumSizeHint().width(), form->minimumSizeHint().height(),
                list->viewport()->height() / std::max(1, list->sizeHintForRow(0)), cramped);
    if (argc == 4)
        return window.grab().save(argv[1]) ? 0 : 1;
    if (QString(argv[4]) == "Ergebnis")
        return run_result(window, folder, argv[1]);

    // A grab shows one window: the open menu is drawn over the window where it stands.
    QAction* title = nullptr;
    for (QAction* action : window.menuBar()->actions())
        if (action->text() == QString::fromUtf8(argv[4]))
            title = action;
    if (!title)
        return 1;
    window.menuBar()->setActiveAction(title);
    QMenu* menu = title->menu();
    if (!QTest::qWaitFor([&] { return menu->isVisible(); }, 5000))
        return 1;
    // The sizes of the caches are measured on a thread as the menu opens.
    QTest::qWait(500);
    QPixmap shot = window.grab();
    QPainter painter(&shot);
    painter.drawPixmap(window.mapFromGlobal(menu->pos()), menu->grab());
    painter.end();
    return shot.save(argv[1]) ? 0 : 1;
}
