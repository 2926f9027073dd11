#include "app/constants.h"
#include "app/paths.h"
#include "app/unhandled_error.h"
#include "ui/application.h"
#include "ui/main_window.h"

#include <QIcon>

int main(int argc, char** argv) {
    lumarek::publish_build_version();

    // The error reporter (error.log in app_dir()) and its exception hook belong here,
    // before anything else can fail: the hook is installed with
    // set_unhandled_error_handler. Without it, such errors go to standard error.

    try {
        lumarek::Application app(argc, argv);
        app.setApplicationName(lumarek::APP);
        // A missing icon file gives an empty icon: the platform's default shows.
        app.setWindowIcon(QIcon(lumarek::resource_path("assets/app_icon.png")));
        lumarek::apply_look(app);

        lumarek::Main window;
        window.show();
        return app.exec();
    } catch (...) {
        lumarek::handle_unhandled_error(std::current_exception());
        return 1;
    }
}
