#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <atomic>
#include <exception>
#include <memory>

namespace lumarek {

class ErrorLog;

// Writes every error the application records, cleaned of local paths and PDF file names,
// to error.log and sends it to the vendor's server in the background.
class ErrorReporter {
  public:
    // Opens the log for appending (creating it); throws std::runtime_error with the file
    // system's description when it cannot.
    explicit ErrorReporter(const QString& log_path);
    ~ErrorReporter();
    ErrorReporter(const ErrorReporter&) = delete;
    ErrorReporter& operator=(const ErrorReporter&) = delete;

    // The full path of the log file.
    const QString log_path;
    // Where reports go.
    QString url() const;

    // The text with local paths replaced by "[PFAD]", the start of a line up to a PDF
    // name before a colon by "[PDF-DATEI]", cut to 12000 code points.
    static QString _sanitize(const QString& value);
    static QString _sanitize(const std::exception& error);

    // The report as the server receives it; its three texts are cleaned.
    static nlohmann::ordered_json payload(const QString& context, const QString& error,
                                          const QString& details = {});

    // Whether report() also sends what it logs; on unless the user switched it off. Any
    // thread.
    void send_automatically(bool on) { automatic = on; }
    bool sends_automatically() const { return automatic; }

    // Logs the error and, when sending automatically, sends it on a sender thread of its
    // own; returns at once.
    void report(const QString& context, const QString& error, const QString& details = {});
    void report(const QString& context, const std::exception& error, const QString& details = {});
    // report() with the error's trace as details. Called from any thread.
    void report_exception(const QString& context, const std::exception& error);

    // Sends the log text as one report and waits for the server's answer, which it
    // returns. Throws when the endpoint is not HTTPS or the request fails; logs nothing.
    nlohmann::ordered_json send_manual_log(const QString& log_text) const;

    // The body of a sender thread: one attempt; a failure becomes one log record.
    static void _send(ErrorLog& log, const QString& url,
                      const nlohmann::ordered_json& payload) noexcept;

  private:
    // Shared with the sender threads, which may outlive the reporter.
    std::shared_ptr<ErrorLog> log;
    std::atomic_bool automatic = true;
};

// The process-wide reporter; absent (nullptr) until the start-up creates it, and for the
// whole run when error.log cannot be opened. Every user checks.
inline ErrorReporter* REPORTER = nullptr;

} // namespace lumarek
