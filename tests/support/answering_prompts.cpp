#include "tests/support/answering_prompts.h"

namespace lumarek::testing {

AnsweringPrompts::AnsweringPrompts() {
    set_prompts(this);
}

AnsweringPrompts::~AnsweringPrompts() {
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
