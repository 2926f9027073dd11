#include "config/constants.h"
#include "config/openmp_threads.h"
#include "config/paths.h"
#include "config/unhandled_error.h"
#include "services/error_reporter.h"
#include "services/transport.h"
#include "ui/window/application.h"
#include "ui/window/exception_hook.h"
#include "ui/window/main_window.h"
#include "ui/window/start_up_reporter.h"

#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// Sender threads of error reports may still be waiting for the server. They are
// abandoned: the process ends without running the libraries' exit handlers, which
// would tear down the TLS state under them.
[[noreturn]] void end_process(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

// Steps after the application object exists: an error there reaches the hook while the
// object is still there to show the box, and ends the application.
int run_application(int argc, char** argv, lumarek::ErrorReporter* reporter) {
    lumarek::Application app(argc, argv);
    try {
        app.setApplicationName(lumarek::APP);
        // A missing icon file gives an empty icon: the platform's default shows.
        app.setWindowIcon(QIcon(lumarek::resource_path("assets/app_icon.png")));
        lumarek::apply_look(app);

        lumarek::Main window(reporter);
        window.show();
        return app.exec();
    } catch (...) {
        lumarek::handle_unhandled_error(std::current_exception());
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    lumarek::start_with_one_openmp_thread(argv);
    lumarek::publish_build_version();
    lumarek::prepare_transport();
    // Never destroyed: its sends still under way are abandoned with the process
    // (end_process).
    lumarek::ErrorReporter* const reporter = lumarek::start_up_reporter().release();
    lumarek::set_unhandled_error_handler(lumarek::exception_hook_for(reporter));

    int code = 1;
    try {
        code = run_application(argc, argv, reporter);
    } catch (...) {
        lumarek::handle_unhandled_error(std::current_exception());
    }
    end_process(code);
}
