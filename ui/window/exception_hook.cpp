/*
 * Turns a caught exception into a report and a message box. The hook first extracts message and
 * trace, then reports them, and only then shows the box, directly or queued. The handler built
 * from it carries just the reporter pointer.
 */
#include "ui/window/exception_hook.h"

#include "config/constants.h"
#include "services/error_reporter.h"
#include "services/error_trace.h"
#include "ui/dialogs/user_prompts.h"

#include <QApplication>
#include <QThread>

#include <cstdio>
#include <utility>

namespace lumarek {

namespace {

constexpr char context[] = "Unbehandelter Programmfehler";

struct Described {
    QString message;
    QString trace;
};

Described describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return {QString::fromUtf8(e.what()), exception_trace(e)};
    } catch (...) {
        // A thrown value such as `throw 42` lands here: it has no what(), so the trace stays
        // empty.
        return {QStringLiteral("Ausnahme unbekannter Art"), {}};
    }
}

void tell_user() {
    prompts().critical(nullptr, APP,
                       QStringLiteral("Ein unerwarteter Fehler ist aufgetreten. Details stehen "
                                      "in error.log."));
}

} // namespace

void exception_hook(std::exception_ptr error, ErrorReporter* reporter) {
    // A null pointer must not reach describe(), since rethrowing it is undefined behaviour.
    if (!error)
        return;
    const Described described = describe(error);
    if (reporter)
        reporter->report(QString::fromUtf8(context), described.message, described.trace);
    else
        std::fprintf(stderr, "%s: %s\n", context, described.message.toLocal8Bit().constData());

    // Before the application object exists there is nowhere to show a box.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    // Widgets belong to the GUI thread: another thread queues the call and goes on without waiting
    // for the box.
    if (QThread::currentThread() == app->thread())
        tell_user();
    else
        QMetaObject::invokeMethod(app, tell_user, Qt::QueuedConnection);
}

UnhandledErrorHandler exception_hook_for(ErrorReporter* reporter) {
    return [reporter](std::exception_ptr error) { exception_hook(std::move(error), reporter); };
}

} // namespace lumarek
