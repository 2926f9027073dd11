#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

namespace lumarek {

// Everything that asks the user something or hands a path to the desktop goes through
// this seam, so that tests can answer in place of a person. The boxes' texts can be
// selected, so that a path or an error can be copied into a note or a support request.
class UserPrompts {
  public:
    virtual ~UserPrompts() = default;

    virtual void warning(QWidget* parent, const QString& title, const QString& text);
    virtual void critical(QWidget* parent, const QString& title, const QString& text);
    // A critical box with `summary` below its text and `details` the user can unfold. It
    // fits the screen: a long text scrolls.
    virtual void critical_with_details(QWidget* parent, const QString& title, const QString& text,
                                       const QString& summary, const QString& details);
    virtual void information(QWidget* parent, const QString& title, const QString& text);
    virtual void about(QWidget* parent, const QString& title, const QString& text);
    // True for Yes.
    virtual bool question(QWidget* parent, const QString& title, const QString& text);
    // A question with the buttons named, the first the default; returns the index of the
    // one pressed. Closing the box presses the last, which cancels.
    virtual int choose(QWidget* parent, const QString& title, const QString& text,
                       const QStringList& buttons);
    // Asks for a password, shown as dots; false when the user cancelled.
    virtual bool get_password(QWidget* parent, const QString& title, const QString& label,
                              QString& answer);
    // A question with `details` the user can unfold; true for Yes.
    virtual bool question_with_details(QWidget* parent, const QString& title, const QString& text,
                                       const QString& details);
    // Returns false when the user cancelled.
    virtual bool get_text(QWidget* parent, const QString& title, const QString& label,
                          const QString& initial, QString& answer);
    // Opens a folder or web address with the desktop's default handler; false when the
    // desktop could not.
    virtual bool open_url(const QUrl& url);
};

UserPrompts& prompts();
// Replaces the prompts for the rest of the process (tests); nullptr restores the real ones.
void set_prompts(UserPrompts* replacement);

} // namespace lumarek
