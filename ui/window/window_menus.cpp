#include "config/settings_file.h"
#include "services/error_reporter.h"
#include "ui/list/attachment_list.h"
#include "ui/list/order_history.h"
#include "ui/window/main_window.h"

#include <QAction>
#include <QKeySequence>
#include <QMenuBar>
#include <QPushButton>

namespace lumarek {

namespace {
// The reporter's switch in the settings; absent means on.
constexpr const char* automatic_reports_key = "send_error_reports";
} // namespace

// Every action a key reaches is in a menu, where its key is shown beside it.
void Main::build_menu() {
    QMenu* file = menuBar()->addMenu("Datei");
    file->addAction("Ordner auswählen…", QKeySequence(Qt::CTRL | Qt::Key_O), this, &Main::choose);
    file->addAction("Ordner neu einlesen", QKeySequence(Qt::Key_F5), this, &Main::reread_folder);
    file->addSeparator();
    run_action = file->addAction("PDFs erstellen", this, [this] {
        if (run_button->isEnabled())
            process();
    });
    // The key beside the letters and the one on the number pad.
    run_action->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    last_result_action =
        file->addAction("Letztes Ergebnis anzeigen", this, &Main::show_last_result);
    last_result_action->setEnabled(false);
    file->addSeparator();
    file->addAction("Beenden", QKeySequence(Qt::CTRL | Qt::Key_Q), this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu("Bearbeiten");
    OrderHistory* history = attachments->history();
    QAction* undo = edit->addAction("Rückgängig", history, &QUndoStack::undo);
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    undo->setEnabled(false);
    connect(history, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    QAction* redo = edit->addAction("Wiederholen", history, &QUndoStack::redo);
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    redo->setEnabled(false);
    connect(history, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);

    QMenu* help = menuBar()->addMenu("Hilfe");
    help->addAction("Nach Updates suchen…", this, &Main::check_update);
    help->addSeparator();
    help->addAction("Fehlerbericht senden…", this, &Main::send_error_report);
    automatic_reports_action = help->addAction("Fehlerberichte automatisch senden");
    automatic_reports_action->setCheckable(true);
    const auto stored = stored_settings.find(automatic_reports_key);
    const bool automatic =
        stored == stored_settings.end() || !stored->is_boolean() || stored->get<bool>();
    automatic_reports_action->setChecked(automatic);
    if (reporter)
        reporter->send_automatically(automatic);
    connect(automatic_reports_action, &QAction::toggled, this, &Main::store_automatic_reports);
    help->addSeparator();
    help->addAction("Über Lumarek", this, &Main::show_about);
}

void Main::store_automatic_reports(bool on) {
    stored_settings[automatic_reports_key] = on;
    if (reporter)
        reporter->send_automatically(on);
    save_settings(settings());
}

} // namespace lumarek
