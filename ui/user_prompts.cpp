/*
 * Puts Qt's message boxes, text input and URL opening behind one object that can be replaced.
 * Callers reach it through prompts(), which gives the built-in object until set_prompts() names
 * another.
 */
#include "ui/user_prompts.h"

#include <QDesktopServices>
#include <QInputDialog>

namespace lumarek {

void UserPrompts::warning(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::warning(parent, title, text);
}

void UserPrompts::critical(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::critical(parent, title, text);
}

void UserPrompts::information(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::information(parent, title, text);
}

void UserPrompts::about(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::about(parent, title, text);
}

// Closing the box without an answer counts as no.
bool UserPrompts::question(QWidget* parent, const QString& title, const QString& text) {
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool UserPrompts::get_text(QWidget* parent, const QString& title, const QString& label,
                           const QString& initial, QString& answer) {
    bool ok = false;
    // Cancelling gives false and overwrites `answer` with an empty string, even if `initial` held
    // text.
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

// Stores the pointer without taking ownership, so a replacement must live until another call puts
// something else in its place. Null brings the built-in object back.
void set_prompts(UserPrompts* replacement) {
    current = replacement ? replacement : &real_prompts;
}

} // namespace lumarek
