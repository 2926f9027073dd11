#pragma once

// Small file and process helpers the Qt tests share.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lumarek::testing {

// The file's bytes, or "<missing>" when it cannot be read.
QByteArray read_file(const QString& path);
// Writes the bytes, replacing the file; aborts the test run when it cannot.
void write_file(const QString& path, const QByteArray& bytes);

struct ToolRun {
    int exit_code = -1; // -1 when the program did not end normally
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end (two minutes at most).
ToolRun run_tool(const QString& program, const QStringList& args);

} // namespace lumarek::testing
