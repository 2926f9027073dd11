/*
 * Reads and writes whole files, and makes signed PDFs, damaged PDFs, office documents and photos
 * by running command-line programs. The makers start their programs through run_tool and treat an
 * exit code other than 0 as failure, which they report as false or an empty text. A file that
 * cannot be written ends the process instead.
 */
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

namespace lumarek::testing {

QByteArray read_file(const QString& path) {
    QFile file(path);
    // The marker keeps an unreadable file apart from an empty one, which gives no bytes.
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
    // An exit code means something only after a normal exit; a crash becomes -1, so callers need
    // no check but the one against 0.
    const bool normal = process.exitStatus() == QProcess::NormalExit;
    return {normal ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

QString sign_pdf(const QString& in, const QString& out, const QString& work_dir) {
    const QDir dir(work_dir);
    // The "sql:" prefix selects NSS's SQLite store; certutil, pk12util and pdfsig must all get the
    // same name.
    const QString store = "sql:" + dir.filePath("nss");
    dir.mkpath("nss");
    // Order matters, as steps use what earlier ones made: key and certificate, their PKCS#12
    // bundle, a new store, the import, the signature. The bundle's name "kanzlei" is the nickname
    // by which pdfsig finds the key.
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

bool write_pdf_failing_on_save(const QString& path) {
    const QString source = path + ".ms";
    const QString whole = path + ".whole.pdf";
    QByteArray text;
    // Four pages with a bookmark each: the cut to pages 1-2 below leaves bookmarks 3 and 4 without
    // their pages.
    for (int page = 1; page <= 4; ++page)
        text += QStringLiteral("%1.pdfbookmark 1 Teil%2\n.LP\nTeil %2\n")
                    .arg(page > 1 ? ".bp\n" : "")
                    .arg(page)
                    .toUtf8();
    write_file(source, text);
    const ToolRun groff = run_tool("groff", {"-ms", "-mpdfmark", "-Tpdf", source});
    QFile::remove(source);
    if (groff.exit_code != 0)
        return false;
    write_file(whole, groff.out);
    // QDF keeps the object stream readable, so that its list can be changed in place.
    const ToolRun cut = run_tool(
        "qpdf", {whole, "--pages", whole, "1-2", "--", "--qdf", "--object-streams=generate", path});
    QFile::remove(whole);
    if (cut.exit_code != 0)
        return false;
    // A bookmark to a page left out is null in the object stream. The stream's list names
    // object 1 (the stream itself) in its place, padded to the same width so that no
    // offset moves: the object is then missing from the stream its entry names.
    QString file = QString::fromLatin1(read_file(path));
    const QRegularExpressionMatch null_object =
        QRegularExpression("%% Object stream: object (\\d+), index \\d+;[^\\n]*\\nnull\\n")
            .match(file);
    if (!null_object.hasMatch())
        return false;
    const QString number = null_object.captured(1);
    // A line of the stream's list is an object number and an offset; the number found above picks
    // the line to change.
    const QRegularExpressionMatch listed =
        QRegularExpression("\\n" + number + " (\\d+)\\n").match(file);
    if (!listed.hasMatch())
        return false;
    // With number 17, the line "17 240" becomes " 1 240", equally long.
    file.replace(listed.capturedStart(), listed.capturedLength(),
                 "\n" + QString(number.size() - 1, ' ') + "1 " + listed.captured(1) + "\n");
    // Latin-1 maps each byte to one character and back, so the rest of the PDF is unchanged.
    write_file(path, file.toLatin1());
    return true;
}

bool write_office_document(const QString& path, const QString& text) {
    const QFileInfo target(path);
    // For "Brief.docx" the source is "Brief.quelle.rtf" in the same folder; an RTF target is
    // written directly and needs no conversion.
    const QString rtf = target.suffix().compare("rtf", Qt::CaseInsensitive) == 0
                            ? path
                            : target.dir().filePath(target.completeBaseName() + ".quelle.rtf");
    // The text is put in raw: it must fit Latin-1 and hold no backslash or braces, which RTF reads
    // as its own syntax.
    write_file(rtf, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\\f0\\fs24 " +
                        text.toLatin1() + "\\par}\n");
    if (rtf == path)
        return true;
    const QString out = target.dir().filePath("umgewandelt");
    const QString filter =
        target.suffix().toLower() == "docx" ? "docx:MS Word 2007 XML" : target.suffix().toLower();
    // One profile for the test's documents: LibreOffice takes seconds to make one.
    static const QTemporaryDir profile;
    const ToolRun run =
        run_tool("soffice",
                 {"--headless", "--convert-to", filter, "--outdir", out,
                  "-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString(), rtf});
    QFile::remove(rtf);
    // LibreOffice names its result after the source, here "Brief.quelle.docx".
    const QString made =
        QDir(out).filePath(target.completeBaseName() + ".quelle." + target.suffix().toLower());
    // QFile::rename does not replace a file, so the result is false when the target already
    // exists.
    const bool done = run.exit_code == 0 && QFile::rename(made, path);
    QDir(out).removeRecursively();
    return done;
}

bool write_turned_photo(const QString& path) {
    // With -n exiftool takes 6 as the raw tag value, and -overwrite_original leaves no backup copy
    // beside the photo.
    return run_tool("convert", {"-size", "1200x800", "plasma:", path}).exit_code == 0 &&
           run_tool("exiftool", {"-q", "-overwrite_original", "-Orientation=6", "-n", path})
                   .exit_code == 0;
}

} // namespace lumarek::testing
