#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QProcess>

namespace lumarek::testing {

QByteArray read_file(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

ToolRun run_tool(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    process.waitForFinished(120000);
    const bool normal = process.exitStatus() == QProcess::NormalExit;
    return {normal ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

QString sign_pdf(const QString& in, const QString& out, const QString& work_dir) {
    const QDir dir(work_dir);
    const QString store = "sql:" + dir.filePath("nss");
    dir.mkpath("nss");
    const QList<QPair<QString, QStringList>> steps = {
        {"openssl",
         {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Kanzlei",
          "-keyout", dir.filePath("key.pem"), "-out", dir.filePath("cert.pem")}},
        {"openssl",
         {"pkcs12", "-export", "-inkey", dir.filePath("key.pem"), "-in", dir.filePath("cert.pem"),
          "-name", "kanzlei", "-passout", "pass:", "-out", dir.filePath("cert.p12")}},
        {"certutil", {"-N", "-d", store, "--empty-password"}},
        {"pk12util", {"-i", dir.filePath("cert.p12"), "-d", store, "-W", ""}},
        {"pdfsig", {"-nssdir", store, "-add-signature", "-nick", "kanzlei", in, out}},
    };
    for (const auto& [program, args] : steps)
        if (run_tool(program, args).exit_code != 0)
            return {};
    return store;
}

bool write_unsaveable_pdf(const QString& out, const QString& work_dir) {
    QByteArray text;
    for (const char* page : {"Eins", "Zwei", "Drei", "Vier"})
        text += QByteArray(".pdfhref O 1 \"") + page + "\"\n" + page + "\n.bp\n";
    const QString source = QDir(work_dir).filePath("gliederung.tr");
    write_file(source, text);
    const ToolRun groff = run_tool("groff", {"-Tpdf", "-mpdfmark", source});
    if (groff.exit_code != 0)
        return false;
    const QString four = QDir(work_dir).filePath("vier_seiten.pdf");
    write_file(four, groff.out);
    return run_tool("qpdf", {four, "--pages", four, "1-2", "--", "--object-streams=generate", out})
               .exit_code == 0;
}

} // namespace lumarek::testing
