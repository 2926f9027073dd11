#pragma once

#include <QApplication>

namespace lumarek {

// The GUI application object, German whatever the system's language. An error that escapes an event
// handler is handed to the unhandled-error handler here, and the event loop goes on.
class Application : public QApplication {
    Q_OBJECT
  public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// Font and style sheet of every window; the widget style stays the platform's own.
void apply_look(QApplication& app);

} // namespace lumarek
