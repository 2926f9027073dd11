/*
 * Puts modal questions and notices to the user and hands URLs to the desktop, all through one
 * replaceable object. Plain boxes share one helper, those with foldable details run a ResultBox,
 * and text entry goes to QInputDialog. Callers reach the methods through prompts(), which follows
 * a file-wide pointer that set_prompts() can redirect. The dialogs block in a nested event loop
 * until answered, so other events can run before a call returns.
 */
#include "ui/dialogs/user_prompts.h"

#include "ui/dialogs/result_box.h"

#include <QDesktopServices>
#include <QInputDialog>
#include <QPushButton>

namespace lumarek {

namespace {

QMessageBox::StandardButton show_box(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                                     const QString& text, QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    // With standard buttons only, exec() returns the pressed button's own value, so the cast is
    // valid.
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

void UserPrompts::warning(QWidget* parent, const QString& title, const QString& text) {
    show_box(QMessageBox::Warning, parent, title, text, QMessageBox::Ok);
}

void UserPrompts::critical(QWidget* parent, const QString& title, const QString& text) {
    show_box(QMessageBox::Critical, parent, title, text, QMessageBox::Ok);
}

void UserPrompts::critical_with_details(QWidget* parent, const QString& title, const QString& text,
                                        const QString& summary, const QString& details) {
    ResultBox box(parent, QMessageBox::Critical, title, text, summary, details,
                  QDialogButtonBox::Ok);
    box.exec();
}

void UserPrompts::information(QWidget* parent, const QString& title, const QString& text) {
    show_box(QMessageBox::Information, parent, title, text, QMessageBox::Ok);
}

void UserPrompts::about(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::about(parent, title, text);
}

// Escape or closing the box counts as No, because Qt takes the lone No button as the escape
// button.
bool UserPrompts::question(QWidget* parent, const QString& title, const QString& text) {
    return show_box(QMessageBox::Question, parent, title, text,
                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

int UserPrompts::choose(QWidget* parent, const QString& title, const QString& text,
                        const QStringList& buttons) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    QList<QAbstractButton*> added;
    for (int i = 0; i < buttons.size(); ++i) {
        // With three buttons, 0 and 1 get AcceptRole and 2 gets RejectRole; a single button is
        // both default and escape.
        const bool last = i + 1 == buttons.size();
        added << box.addButton(buttons[i],
                               last ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    }
    // An empty list returns -1 without showing a box; first() and last() below need at least one
    // entry.
    if (added.isEmpty())
        return -1;
    box.setDefaultButton(qobject_cast<QPushButton*>(added.first()));
    box.setEscapeButton(added.last());
    box.exec();
    // Custom buttons have no standard value, so the result comes from the position in the list. A
    // button not found there gives -1, which becomes the last index, the cancelling one.
    const qsizetype pressed = added.indexOf(box.clickedButton());
    return int(pressed < 0 ? added.size() - 1 : pressed);
}

bool UserPrompts::get_password(QWidget* parent, const QString& title, const QString& label,
                               QString& answer) {
    bool ok = false;
    // Cancelling overwrites the answer with an empty string, so only the returned flag tells it
    // from an empty entry.
    answer = QInputDialog::getText(parent, title, label, QLineEdit::Password, {}, &ok);
    return ok;
}

bool UserPrompts::question_with_details(QWidget* parent, const QString& title, const QString& text,
                                        const QString& details) {
    ResultBox box(parent, QMessageBox::Question, title, text, {}, details,
                  QDialogButtonBox::Yes | QDialogButtonBox::No);
    box.exec();
    // A box closed without a button leaves NoButton, which counts as No here.
    return box.answer() == QDialogButtonBox::Yes;
}

bool UserPrompts::get_text(QWidget* parent, const QString& title, const QString& label,
                           const QString& initial, QString& answer) {
    bool ok = false;
    answer = QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, &ok);
    return ok;
}

bool UserPrompts::open_url(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

namespace {
UserPrompts real_prompts;
UserPrompts* current = &real_prompts;
} // namespace

UserPrompts& prompts() {
    return *current;
}

// Stores the bare pointer without taking ownership: the replacement must outlive its use or be
// reset with nullptr first.
void set_prompts(UserPrompts* replacement) {
    current = replacement ? replacement : &real_prompts;
}

} // namespace lumarek
