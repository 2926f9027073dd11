#pragma once

#include <QStringList>

namespace lumarek::testing {

// Collects the messages of errors that reach the unhandled-error handler, for as long
// as it lives.
class UnhandledErrorLog {
  public:
    UnhandledErrorLog();
    ~UnhandledErrorLog();
    UnhandledErrorLog(const UnhandledErrorLog&) = delete;
    UnhandledErrorLog& operator=(const UnhandledErrorLog&) = delete;

    QStringList messages;
};

} // namespace lumarek::testing
