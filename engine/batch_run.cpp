#include "engine/batch_run.h"

#include "engine/numbering.h"
#include "engine/outline.h"
#include "engine/pdf_document.h"
#include "engine/stamping.h"

#include <QDir>

#include <algorithm>
#include <optional>

namespace lumarek {

namespace {

QString message_of(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

std::string path_in(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name).toStdString();
}

// The merged file's bookmark of one attachment: its label as stamped, on one line, and
// the file's name; the file's own bookmarks beneath it.
OutlineEntry attachment_bookmark(const NumberingOptions& options, int idx, const QString& name,
                                 int first_page, std::vector<OutlineEntry> own) {
    std::string label = number_label(options, attachment_number(options, idx));
    std::replace(label.begin(), label.end(), '\n', ' ');
    QString title = name;
    if (title.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        title.chop(4);
    return {label + " – " + title.toStdString(), first_page, false, std::move(own)};
}

class Run {
  public:
    Run(const BatchJob& job, const BatchCallbacks& callbacks)
        : job(job), callbacks(callbacks),
          out(QDir(job.src).filePath(QString::fromUtf8(output_folder_name))) {}

    BatchResult result() {
        BatchResult result{out, {}, {}, false};
        try {
            number_files(result);
        } catch (const std::exception& error) {
            result.errors.push_back(QString::fromUtf8(output_folder_name) + ": " +
                                    message_of(error));
        }
        return result;
    }

  private:
    // A reporter that fails must not cut the run short.
    void report(const char* context, const std::exception& error) const noexcept {
        try {
            if (callbacks.report)
                callbacks.report(context, error);
        } catch (...) {
        }
    }

    bool stop_requested() const { return callbacks.stop && callbacks.stop->load(); }

    void number_files(BatchResult& result) {
        if (!QDir().mkpath(out)) {
            result.errors.push_back(
                QString::fromUtf8(output_folder_name) +
                QStringLiteral(": Der Ausgabeordner „%1“ kann nicht angelegt werden.").arg(out));
            return;
        }
        if (job.options.merge)
            merged = new_pdf();

        for (int idx = 0; idx < job.files.size(); ++idx) {
            if (stop_requested()) {
                result.stopped = true;
                break;
            }
            const QString& name = job.files[idx];
            try {
                number_file(idx, name);
            } catch (const std::exception& error) {
                result.errors.push_back(name + ": " + message_of(error));
                report("PDF-Verarbeitung", error);
            }
            if (callbacks.progress)
                callbacks.progress(idx + 1, name);
        }

        if (merged) {
            if (!result.stopped)
                save_merged(result);
            close_pdf(*merged);
        }
    }

    void number_file(int idx, const QString& name) {
        PdfDocument doc = open_pdf(path_in(job.src, name));
        const int pages = count_pages(doc);
        for (int offset = 0; offset < pages; ++offset) {
            PdfPage page = page_at(doc, offset);
            add_page_numbering(page, job.options, idx, offset, pages_before);
        }
        // Pages go into the merged document before the copy is saved: saving renumbers
        // the document's objects, and the merged file must hold only files that were
        // saved, so a failed save takes its pages back out.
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
                attachment_bookmark(job.options, idx, name, merged_before, std::move(own)));
        pages_before += pages;
    }

    void save_merged(BatchResult& result) {
        try {
            if (merged_spoiled)
                throw PdfError(*merged_spoiled);
            if (count_pages(*merged) > 0) {
                write_outline(*merged, bookmarks);
                save_pdf(*merged, path_in(out, QString::fromUtf8(merged_file_name)));
            }
        } catch (const std::exception& error) {
            result.errors.push_back(QStringLiteral("Zusammengeführte PDF: ") + message_of(error));
            report("PDF-Zusammenführung", error);
        }
    }

    const BatchJob& job;
    const BatchCallbacks& callbacks;
    const QString out;

    std::optional<PdfDocument> merged;
    // Set when pages of a failed file could not be taken back out of the merged
    // document; it then must not be written.
    std::optional<std::string> merged_spoiled;
    std::vector<OutlineEntry> bookmarks;
    long long pages_before = 0;
};

} // namespace

BatchResult run_batch(const BatchJob& job, const BatchCallbacks& callbacks) {
    return Run(job, callbacks).result();
}

} // namespace lumarek
