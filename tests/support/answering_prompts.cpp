/*
 * Plays the user in tests: an object of this class installs itself as the program's prompts, notes
 * each request as text and answers from values the test has set beforehand. Scripted answers sit
 * in queues and are used up from the front, while yes/no questions and opened addresses get one
 * fixed answer. When a queue is empty, the request is cancelled or falls back to a standing
 * choice.
 */
#include "tests/support/answering_prompts.h"

namespace lumarek::testing {

AnsweringPrompts::AnsweringPrompts() {
    set_prompts(this);
}

AnsweringPrompts::~AnsweringPrompts() {
    // Withdraws the pointer before the object is gone. It does not bring back prompts installed
    // earlier, so two of these objects must not overlap.
    set_prompts(nullptr);
}

void AnsweringPrompts::warning(QWidget*, const QString& title, const QString& text) {
    warnings << title + '|' + text;
}

void AnsweringPrompts::critical(QWidget* parent, const QString& title, const QString& text) {
    criticals << title + '|' + text;
    critical_parents << parent;
}

void AnsweringPrompts::critical_with_details(QWidget* parent, const QString& title,
                                             const QString& text, const QString& summary,
                                             const QString& details) {
    // Goes through critical() so that title, text and parent are recorded as for a plain error
    // box.
    critical(parent, title, text);
    critical_summaries << summary;
    critical_details << details;
}

void AnsweringPrompts::information(QWidget*, const QString& title, const QString& text) {
    informations << title + '|' + text;
}

bool AnsweringPrompts::question(QWidget*, const QString& title, const QString& text) {
    questions << title + '|' + text;
    return yes;
}

int AnsweringPrompts::choose(QWidget*, const QString& title, const QString& text,
                             const QStringList& buttons) {
    choices << title + '|' + text + '|' + buttons.join('/');
    if (!choice_answers.empty()) {
        const QString answer = choice_answers.front();
        choice_answers.pop_front();
        // A scripted answer must match a button's text exactly. Stopping here names the wrong
        // script, where indexOf() would hand back -1.
        if (!buttons.contains(answer))
            qFatal("no button %s to press", qPrintable(answer));
        return int(buttons.indexOf(answer));
    }
    // The order of the buttons decides, not that of the standing choices.
    for (int i = 0; i < buttons.size(); ++i)
        if (standing_choices.contains(buttons[i]))
            return i;
    return int(buttons.size()) - 1;
}

bool AnsweringPrompts::get_password(QWidget*, const QString& title, const QString& label,
                                    QString& answer) {
    password_requests << title + '|' + label;
    // Stays empty both for a queued nullopt and for an empty queue, so the caller sees a cancelled
    // box with an empty answer in either case.
    std::optional<QString> next;
    if (!passwords.empty()) {
        next = passwords.front();
        passwords.pop_front();
    }
    answer = next.value_or(QString());
    return next.has_value();
}

bool AnsweringPrompts::question_with_details(QWidget* parent, const QString& title,
                                             const QString& text, const QString& details) {
    question_details << details;
    return question(parent, title, text);
}

bool AnsweringPrompts::get_text(QWidget*, const QString& title, const QString& label,
                                const QString& initial, QString& answer) {
    text_requests << title + '|' + label + '|' + initial;
    std::optional<QString> next;
    if (!texts.empty()) {
        next = texts.front();
        texts.pop_front();
    }
    answer = next.value_or(QString());
    return next.has_value();
}

bool AnsweringPrompts::open_url(const QUrl& url) {
    opened << url;
    return url_opens;
}

} // namespace lumarek::testing
