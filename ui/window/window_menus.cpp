/*
 * Fills the window's menu bar and ties its entries to the objects that carry them out, such as the
 * folder choice, the run controller and the undo history. Those objects must exist before this
 * runs, since their pointers and ready-made actions are used at once. Afterwards signals keep
 * undo, redo and the cache entry up to date.
 */
#include "ui/folder/folder_choice.h"
#include "ui/list/attachment_list.h"
#include "ui/list/order_history.h"
#include "ui/run/run_controller.h"
#include "ui/vendor/cache_actions.h"
#include "ui/vendor/vendor_actions.h"
#include "ui/window/main_window.h"

#include <QAction>
#include <QKeySequence>
#include <QMenuBar>

namespace lumarek {

// Every action a key reaches is in a menu, where its key is shown beside it.
void Main::build_menu() {
    QMenu* file = menuBar()->addMenu("Datei");
    file->addAction("Ordner auswählen…", QKeySequence(Qt::CTRL | Qt::Key_O), folder,
                    &FolderChoice::choose);
    file->addAction("Ordner neu einlesen", QKeySequence(Qt::Key_F5), folder,
                    &FolderChoice::reread_folder);
    file->addSeparator();
    // The controller's own action, not a new one: enabling or renaming it there shows here at
    // once.
    file->addAction(run->run_action);
    file->addAction(run->last_result_action);
    file->addSeparator();
    file->addAction("Beenden", QKeySequence(Qt::CTRL | Qt::Key_Q), this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu("Bearbeiten");
    OrderHistory* history = attachments->history();
    QAction* undo = edit->addAction("Rückgängig", history, &QUndoStack::undo);
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // canUndoChanged comes only when the state changes, so the starting state of a still empty
    // history is set by hand; redo likewise.
    undo->setEnabled(false);
    connect(history, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    QAction* redo = edit->addAction("Wiederholen", history, &QUndoStack::redo);
    // Both keys redo; the menu shows the first, Ctrl+Y.
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    redo->setEnabled(false);
    connect(history, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);

    QMenu* help = menuBar()->addMenu("Hilfe");
    help->addAction("Nach Updates suchen…", vendor, &VendorActions::check_update);
    help->addSeparator();
    help->addAction("Fehlerbericht senden…", vendor, &VendorActions::send_error_report);
    help->addAction(vendor->automatic_reports_action);
    help->addAction(cache->clear_action);
    // Measures anew at each opening, just before the menu appears.
    connect(help, &QMenu::aboutToShow, cache, &CacheActions::measure);
    help->addSeparator();
    help->addAction("Über Lumarek", this, &Main::show_about);
}

} // namespace lumarek
