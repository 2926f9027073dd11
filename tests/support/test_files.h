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

// Signs `in` into `out` with poppler's pdfsig and a key that openssl makes, kept in an NSS
// store in `work_dir`; returns that store's name for pdfsig -nssdir, or an empty text when
// openssl, NSS's tools or pdfsig are missing.
QString sign_pdf(const QString& in, const QString& out, const QString& work_dir);

// Writes to `path` a PDF of two pages that opens and shows but fails when it is saved: a
// bookmark points to an object that the object stream its entry names does not hold. Cut
// out of a longer file by qpdf, whose object stream holds the bookmark as null, and that
// entry's number then changed in the stream's list. Made with groff and qpdf; false when
// they are missing.
bool write_pdf_failing_on_save(const QString& path);

// Writes an office document saying `text` to `path`, its format by the suffix (".rtf", ".docx",
// ".doc", ".odt"): an RTF as users' word processors write it, the others made of it by
// LibreOffice with a profile in the document's folder. False when LibreOffice is missing
// or fails.
bool write_office_document(const QString& path, const QString& text);

// Writes a 1200 × 800 photo to `path` that stands upright only by its orientation tag (6, a
// quarter turn), as phones save them: made with ImageMagick, tagged with exiftool. False
// when they are missing.
bool write_turned_photo(const QString& path);

} // namespace lumarek::testing
