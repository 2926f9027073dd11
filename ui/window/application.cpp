/*
 * Sets German while the application object is built, guards event delivery against escaping
 * exceptions, and applies font and style sheet on request.
 */
#include "ui/window/application.h"

#include "config/unhandled_error.h"
#include "ui/widgets/look.h"
#include "ui/window/german_language.h"

namespace lumarek {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    use_german(*this);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handle_unhandled_error(std::current_exception());
        // False tells the sender that the event was not handled.
        return false;
    }
}

void apply_look(QApplication& app) {
    app.setFont(app_font());
    app.setStyleSheet(style_sheet());
}

} // namespace lumarek
