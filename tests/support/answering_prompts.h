#pragma once

#include "ui/dialogs/user_prompts.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <optional>

class QWidget;

namespace lumarek::testing {

// Answers every box in place of a person and records what was asked, each as
// "title|text" (a text request as "title|label|initial"). Replaces the prompts for as
// long as it lives.
class AnsweringPrompts : public UserPrompts {
  public:
    AnsweringPrompts();
    ~AnsweringPrompts() override;
    AnsweringPrompts(const AnsweringPrompts&) = delete;
    AnsweringPrompts& operator=(const AnsweringPrompts&) = delete;

    void warning(QWidget* parent, const QString& title, const QString& text) override;
    void critical(QWidget* parent, const QString& title, const QString& text) override;
    // Recorded among `criticals`; its summary and details apart.
    void critical_with_details(QWidget* parent, const QString& title, const QString& text,
                               const QString& summary, const QString& details) override;
    void information(QWidget* parent, const QString& title, const QString& text) override;
    bool question(QWidget* parent, const QString& title, const QString& text) override;
    // Recorded as "title|text|button/button/…" among `choices`.
    int choose(QWidget* parent, const QString& title, const QString& text,
               const QStringList& buttons) override;
    // Recorded as "title|label" among `password_requests`; answered from `passwords`.
    bool get_password(QWidget* parent, const QString& title, const QString& label,
                      QString& answer) override;
    // Recorded among `questions`; its details apart.
    bool question_with_details(QWidget* parent, const QString& title, const QString& text,
                               const QString& details) override;
    bool get_text(QWidget* parent, const QString& title, const QString& label,
                  const QString& initial, QString& answer) override;
    bool open_url(const QUrl& url) override;

    QStringList choices, password_requests;
    QStringList warnings, criticals, informations, questions, text_requests;
    QStringList critical_summaries, critical_details, question_details;
    QList<QWidget*> critical_parents;
    QList<QUrl> opened;

    // The answer to every question.
    bool yes = false;
    // The answers to text requests, first one first; nullopt, or none left, cancels.
    std::deque<std::optional<QString>> texts;
    // The buttons to press, first one first, by their text. With none left, the first
    // button offered that is one of `standing_choices`, else the last (cancel).
    std::deque<QString> choice_answers;
    // The answers that leave things as a run always did them.
    QStringList standing_choices{"Alle nummerieren, auch die fehlerhaften", "Behalten"};
    // The answers to password requests, as `texts`.
    std::deque<std::optional<QString>> passwords;
    // Whether the desktop opens what it is handed.
    bool url_opens = true;
};

} // namespace lumarek::testing
