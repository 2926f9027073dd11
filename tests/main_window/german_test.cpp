// The window reads German on a machine whose locale is not German (CMake runs this test
// under C.UTF-8): Qt's own buttons and the number fields included.

#include "config/paths.h"
#include "tests/support/gui_test_main.h"
#include "tests/support/window_lookup.h"
#include "ui/window/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace lumarek;
using namespace lumarek::testing;

namespace {

// The texts of a dialog's buttons without their shortcut markers, in layout order.
QStringList button_texts(const QWidget* dialog) {
    QStringList texts;
    const auto* box = dialog->findChild<QDialogButtonBox*>();
    for (const QAbstractButton* b : box->buttons())
        texts << b->text().remove(u'&');
    texts.sort();
    return texts;
}

// Runs `open`, which shows a modal dialog, and hands that dialog to `inspect` before
// rejecting it.
void with_next_dialog(const std::function<void()>& open,
                      const std::function<void(QWidget*)>& inspect) {
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        seen = true;
        inspect(dialog);
        dialog->reject();
    });
    poll.start(10);
    open();
    QVERIFY(seen);
}

} // namespace

class GermanTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

  private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        redirect_app_dir(dir.path());
    }

    void standard_buttons_read_german() {
        Main w;
        QStringList warning, question, input;
        with_next_dialog([&] { button(w, "PDFs erstellen")->click(); },
                         [&](QWidget* d) { warning = button_texts(d); });
        with_next_dialog(
            [&] {
                w.on_done({dir.path(), {}, {}, {}, false, false, {}, {}, {}});
            },
            [&](QWidget* d) { question = button_texts(d); });
        with_next_dialog([&] { button(w, "Speichern…")->click(); },
                         [&](QWidget* d) { input = button_texts(d); });
        QCOMPARE(warning, QStringList({"OK"}));
        // The success box unfolds its details as the error box does.
        QCOMPARE(question, QStringList({"Details einblenden", "Ja", "Nein"}));
        QCOMPARE(input, QStringList({"Abbrechen", "OK"}));
    }

    // The menu names keys as German keyboards label them: Qt's translation would leave
    // "Return", which reads "Eingabe" on the key and in GNOME's German.
    void menu_names_keys_in_german() {
        Main w;
        QAction* run = nullptr;
        for (QAction* action : w.findChildren<QAction*>())
            if (action->text() == "PDFs erstellen")
                run = action;
        QVERIFY(run);
        QCOMPARE(run->shortcut().toString(QKeySequence::NativeText), QString("Strg+Eingabe"));
    }

    void decimal_input_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << "12,5" << 12.5;
        QTest::newRow("point") << "7.5" << 7.5;
        QTest::newRow("whole") << "3" << 3.0;
    }
    void decimal_input() {
        QFETCH(QString, typed);
        QFETCH(double, value);
        Main w;
        auto* margin = child<QDoubleSpinBox>(w, "margin_x");
        QCOMPARE(margin->text(), QString("8,5 mm"));
        auto* edit = margin->findChild<QLineEdit*>();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(margin->value(), value);
    }
};

LUMAREK_GUI_TEST_MAIN(GermanTest)
#include "german_test.moc"
