/*
 * Describes an error as text: its type and message, then the call stack at the moment of the
 * report. exception_trace() asks call_chain() for the stack, which turns each raw frame into a
 * line with frame_text(); type and symbol names pass through demangled(). Without <execinfo.h> the
 * stack is empty, without <cxxabi.h> names stay mangled.
 */
#include "services/error_trace.h"

#include <QStringList>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define LUMAREK_HAVE_DEMANGLER 1
#endif
#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define LUMAREK_HAVE_BACKTRACE 1
#endif

namespace lumarek {

namespace {

QString demangled(const char* name) {
#ifdef LUMAREK_HAVE_DEMANGLER
    int status = 0;
    // The demangler allocates its result with malloc, hence the free(). A name that is not
    // mangled, such as "main", gives a non-zero status and is returned as it is.
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    if (status == 0 && readable)
        return QString::fromUtf8(readable.get());
#endif
    return QString::fromUtf8(name);
}

#ifdef LUMAREK_HAVE_BACKTRACE
// "folder/module(symbol+0x1f) [0x...]" becomes "symbol (module)"; without a symbol,
// "? (module+0x1f)", which addr2line resolves against the shipped build.
QString frame_text(const char* line) {
    const QString text = QString::fromLocal8Bit(line);
    // For "/opt/app/lib.so(_Z3foov+0x1f) [0x...]" the module is "lib.so" and the symbol "_Z3foov",
    // which gives "foo() (lib.so)".
    const qsizetype open = text.indexOf(u'(');
    const qsizetype plus = text.indexOf(u'+', open);
    const qsizetype close = text.indexOf(u')', plus);
    QString module = text.left(open < 0 ? text.size() : open);
    module = module.mid(module.lastIndexOf(u'/') + 1);
    // After a failed search, its -1 makes the next one start at the last character, so a later
    // position means nothing by itself; all three are tested.
    if (open < 0 || plus < 0 || close < 0)
        return QStringLiteral("? (%1)").arg(module);
    // Nothing stands between "(" and "+": "lib.so(+0x1f)" becomes "? (lib.so+0x1f)".
    if (plus == open + 1)
        return QStringLiteral("? (%1%2)").arg(module, text.mid(plus, close - plus));
    const QByteArray symbol = text.mid(open + 1, plus - open - 1).toLocal8Bit();
    return QStringLiteral("%1 (%2)").arg(demangled(symbol.constData()), module);
}

// Has to keep a frame of its own and be called directly by exception_trace(); inlining it or
// putting a helper between would make the skip of two frames below wrong.
Q_NEVER_INLINE QStringList call_chain() {
    // Frames are filled innermost first, so a deeper stack loses its outermost calls; at most 46
    // remain after the skip.
    constexpr int max_frames = 48;
    void* frames[max_frames];
    const int count = backtrace(frames, max_frames);
    // The array and its strings are one malloc block: one free() releases both, and no string may
    // be freed by itself. It is null when memory runs out.
    const std::unique_ptr<char*, decltype(&std::free)> lines(backtrace_symbols(frames, count),
                                                             &std::free);
    QStringList chain;
    if (!lines)
        return chain;
    // The first two frames are this function and exception_trace.
    for (int i = 2; i < count; ++i)
        chain << QStringLiteral("  bei ") + frame_text(lines.get()[i]);
    return chain;
}
#else
QStringList call_chain() {
    return {};
}
#endif

// As the source names it, e.g. "std::runtime_error".
QString error_type_name(const std::exception& error) {
    // typeid on a reference to a polymorphic class gives the type of the object thrown, not
    // std::exception.
    return demangled(typeid(error).name());
}

} // namespace

QString exception_trace(const std::exception& error) {
    QString trace =
        error_type_name(error) + QStringLiteral(": ") + QString::fromUtf8(error.what()) + u'\n';
    const QStringList chain = call_chain();
    if (!chain.isEmpty())
        trace += QStringLiteral("Aufrufe bis zur Meldung:\n") + chain.join(u'\n') + u'\n';
    return trace;
}

} // namespace lumarek
