#include "engine/worker.h"

#include "engine/exception_reporter.h"
#include "engine/numbering.h"
#include "engine/outline.h"
#include "engine/pdf_document.h"
#include "engine/settings_access.h"
#include "engine/stamping.h"

#include <QDir>

#include <algorithm>
#include <optional>

namespace lumarek {

namespace {

QString message_of(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// A reporter that fails must not cut the run short.
void report(const char* context, const std::exception& error) noexcept {
    try {
        if (ExceptionReporter* reporter = exception_reporter())
            reporter->report_exception(QString::fromUtf8(context), error);
    } catch (...) {
    }
}

std::string path_in(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name).toStdString();
}

// The merged file's bookmark of one attachment: its label as stamped, on one line, and
// the file's name; the file's own bookmarks beneath it.
OutlineEntry attachment_bookmark(const Settings& s, int idx, const QString& name, int first_page,
                                 std::vector<OutlineEntry> own) {
    std::string label = number_label(s, attachment_number(s, idx));
    std::replace(label.begin(), label.end(), '\n', ' ');
    QString title = name;
    if (title.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        title.chop(4);
    return {label + " – " + title.toStdString(), first_page, false, std::move(own)};
}

} // namespace

Worker::Worker(QString src, QStringList files, Settings snapshot, ErrorSink)
    : src(std::move(src)), files(std::move(files)), s(std::move(snapshot)) {}

Worker::~Worker() {
    wait();
}

void Worker::run() {
    const QString out = QDir(src).filePath(QString::fromUtf8(output_folder_name));
    QStringList errors;
    try {
        errors = number_files(out);
    } catch (const std::exception& error) {
        errors.push_back(QString::fromUtf8(output_folder_name) + ": " + message_of(error));
    }
    emit done(out, errors, {});
}

QStringList Worker::number_files(const QString& out) {
    QStringList errors;
    if (!QDir().mkpath(out))
        return {QString::fromUtf8(output_folder_name) +
                QStringLiteral(": Der Ausgabeordner „%1“ kann nicht angelegt werden.").arg(out)};

    std::optional<PdfDocument> merged;
    if (flag(s, "merge"))
        merged = new_pdf();
    // Set when pages of a failed file could not be taken back out of the merged
    // document; it then must not be written.
    std::optional<std::string> merged_spoiled;
    std::vector<OutlineEntry> bookmarks;
    long long pages_before = 0;

    for (int idx = 0; idx < files.size(); ++idx) {
        const QString& name = files[idx];
        try {
            PdfDocument doc = open_pdf(path_in(src, name));
            const int pages = count_pages(doc);
            for (int offset = 0; offset < pages; ++offset) {
                PdfPage page = page_at(doc, offset);
                add_page_numbering(page, s, idx, offset, pages_before);
            }
            // Pages go into the merged document before the copy is saved: saving
            // renumbers the document's objects, and the merged file must hold only
            // files that were saved, so a failed save takes its pages back out.
            const int merged_before = merged ? count_pages(*merged) : 0;
            // Read before saving, which renumbers the document's objects.
            std::vector<OutlineEntry> own;
            if (merged)
                own = moved_outline(read_outline(doc), pages, merged_before);
            try {
                if (merged)
                    append_pages(*merged, doc);
                save_pdf(doc, path_in(out, name));
            } catch (const std::exception&) {
                if (merged) {
                    try {
                        truncate_pages(*merged, merged_before);
                    } catch (const std::exception& error) {
                        merged_spoiled = error.what();
                    }
                }
                throw;
            }
            if (merged)
                bookmarks.push_back(
                    attachment_bookmark(s, idx, name, merged_before, std::move(own)));
            pages_before += pages;
        } catch (const std::exception& error) {
            errors.push_back(name + ": " + message_of(error));
            report("PDF-Verarbeitung", error);
        }
        emit progress(idx + 1, name);
    }

    if (merged) {
        try {
            if (merged_spoiled)
                throw PdfError(*merged_spoiled);
            if (count_pages(*merged) > 0) {
                write_outline(*merged, bookmarks);
                save_pdf(*merged, path_in(out, QString::fromUtf8(merged_file_name)));
            }
        } catch (const std::exception& error) {
            errors.push_back(QStringLiteral("Zusammengeführte PDF: ") + message_of(error));
            report("PDF-Zusammenführung", error);
        }
        close_pdf(*merged);
    }
    return errors;
}

} // namespace lumarek
