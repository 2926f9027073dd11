#pragma once

#include "engine/recognition/page_text_cache.h"
#include "engine/run/recognise_step.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace lumarek {

class TextRecogniser;

// After each page recognised (or read from the cache): pages done, pages to do in all, and
// the name of the file the page is from.
using RecognitionProgress = std::function<void(int done, int total, const QString& name)>;

// Recognises the pages without text of all files of a batch run ahead of their stamping,
// pages of every file in list order on one thread per core, each with its own recogniser:
// recognition is by far the slowest step, so it keeps every core busy while the run
// stamps and saves the files already read. Each file is opened once: the pages to read are
// found and read in the same document, which the threads take turns to render from.
class RecognitionAhead {
  public:
    // `passwords`: for the files that have one, by name.
    RecognitionAhead(const QString& src, const QStringList& files,
                     const QHash<QString, QString>& passwords, const QString& cache_folder,
                     RecognitionProgress progress, const std::atomic_bool* stop, unsigned threads);
    ~RecognitionAhead();
    RecognitionAhead(const RecognitionAhead&) = delete;
    RecognitionAhead& operator=(const RecognitionAhead&) = delete;

    // Waits for the pages of the file at `idx`; those that could not be read are missing.
    // None once a stop leaves the file's pages unread: a copy with text on some of its
    // pages only would look searchable and is not.
    std::optional<RecognisedPages> take(int idx);

    // Why no page could be recognised, where recognition could not start.
    std::optional<std::exception_ptr> failure();

  private:
    // A file's document, rendered from by one thread at a time.
    struct OpenFile {
        std::mutex mutex;
        PdfDocument doc;
    };
    struct Entry {
        bool planned = false;
        int to_do = 0;
        std::shared_ptr<OpenFile> open; // while pages are left to read
        RecognisedPages pages;
    };
    struct Job {
        int file = 0;
        int page = 0;
        std::shared_ptr<OpenFile> open;
    };

    void work();
    void plan_all();
    bool next_job(Job& job);
    RecognisedPage read_page(std::optional<TextRecogniser>& recogniser, OpenFile& open, int page);
    void give_up(std::exception_ptr failure);
    void publish(const Job& job, std::optional<RecognisedPage> page);
    bool stopping() const;

    const QString src;
    const QStringList files;
    const QHash<QString, QString> passwords;
    const PageTextCache cache;
    const RecognitionProgress progress;
    const std::atomic_bool* stop;

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Entry> entries;
    std::deque<Job> jobs;
    bool planning = true;
    bool given_up = false;
    std::exception_ptr start_failure;
    int done = 0;
    int total = 0;
    int files_open = 0; // planned files with pages left to read
    std::atomic_bool cancel{false};
    std::vector<std::jthread> threads; // last, so that they start once everything is ready
};

} // namespace lumarek
