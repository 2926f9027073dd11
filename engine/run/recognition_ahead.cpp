#include "engine/run/recognition_ahead.h"

#include "engine/pdf/scan_render.h"
#include "engine/recognition/text_recogniser.h"

#include <QDir>

namespace lumarek {

RecognitionAhead::RecognitionAhead(const QString& src, const QStringList& files,
                                   const QString& cache_folder, RecognitionProgress progress,
                                   const std::atomic_bool* stop, unsigned threads)
    : src(src), files(files), cache(cache_folder), progress(std::move(progress)), stop(stop),
      entries(std::size_t(files.size())) {
    this->threads.emplace_back([this] {
        plan_all();
        work();
    });
    for (unsigned i = 1; i < std::max(1u, threads); ++i)
        this->threads.emplace_back([this] { work(); });
}

RecognitionAhead::~RecognitionAhead() {
    cancel = true;
    {
        std::lock_guard lock(mutex);
        changed.notify_all();
    }
    threads.clear();
    cache.trim();
}

bool RecognitionAhead::stopping() const {
    return cancel || (stop && stop->load());
}

// Finding a file's pages without text reads only its objects: quick next to recognising
// one page, and it tells the progress how many pages there are in all.
void RecognitionAhead::plan_all() {
    for (int idx = 0; idx < int(files.size()) && !stopping(); ++idx) {
        std::vector<int> pages;
        try {
            PdfDocument doc = open_pdf_to_read(QDir(src).filePath(files[idx]).toStdString());
            pages = inspect_source(doc).pages_without_text;
        } catch (...) {
            // The run finds out why the file does not open.
        }
        std::lock_guard lock(mutex);
        entries[std::size_t(idx)].planned = true;
        entries[std::size_t(idx)].to_do = int(pages.size());
        for (int page : pages)
            jobs.push_back({idx, page});
        total += int(pages.size());
        changed.notify_all();
    }
    std::lock_guard lock(mutex);
    planning = false;
    changed.notify_all();
}

bool RecognitionAhead::next_job(Job& job) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return !jobs.empty() || !planning || stopping(); });
    if (jobs.empty() || stopping() || given_up)
        return false;
    job = jobs.front();
    jobs.pop_front();
    return true;
}

RecognisedPage RecognitionAhead::read_page(std::optional<TextRecogniser>& recogniser,
                                           PdfDocument& doc, int index) {
    PdfPage page = page_at(doc, index);
    const std::string key = page_content_key(page);
    if (std::optional<RecognisedPage> known = cache.find(key))
        return *known;
    if (!recogniser)
        recogniser.emplace();
    PageRender render{recognition_dpi(scan_resolution(page)), 0};
    GreyImage image = render_grey(page, render);
    RecognisedPage read = recogniser->recognise(image, render, &cancel);
    // Most scans stand upright: the orientation model, which costs about as much as
    // reading the page, is asked only where the upright reading is poor.
    if (read.unsure || read.words.empty()) {
        render.quarter_turns = recogniser->upright_turns(image, render.dpi);
        if (render.quarter_turns != 0) {
            image = render_grey(page, render);
            read = recogniser->recognise(image, render, &cancel);
        }
    }
    // A stop lets the page under way finish; only the end of the run cuts a reading short.
    if (!cancel)
        cache.store(key, read);
    return read;
}

void RecognitionAhead::work() {
    // Made at the first page the cache does not know: loading the models takes a while.
    std::optional<TextRecogniser> recogniser;
    int open_file = -1;
    PdfDocument doc;
    Job job;
    while (next_job(job)) {
        std::optional<RecognisedPage> read;
        try {
            if (job.file != open_file) {
                doc = PdfDocument();
                doc = open_pdf_to_read(QDir(src).filePath(files[job.file]).toStdString());
                open_file = job.file;
            }
            read = read_page(recogniser, doc, job.page);
        } catch (const PdfError& error) {
            if (error.problem() == Problem::StartRecognition) {
                give_up(std::current_exception());
                return;
            }
            // A page that cannot be read keeps its hint that it has no text.
        } catch (...) {
        }
        publish(job, cancel ? std::nullopt : std::move(read));
    }
}

void RecognitionAhead::give_up(std::exception_ptr failure) {
    std::lock_guard lock(mutex);
    if (!start_failure)
        start_failure = failure;
    given_up = true;
    changed.notify_all();
}

void RecognitionAhead::publish(const Job& job, std::optional<RecognisedPage> page) {
    int pages_done = 0, pages_total = 0;
    {
        std::lock_guard lock(mutex);
        Entry& entry = entries[std::size_t(job.file)];
        if (page)
            entry.pages.emplace(job.page, std::move(*page));
        --entry.to_do;
        pages_done = ++done;
        pages_total = total;
        changed.notify_all();
    }
    if (progress) {
        try {
            progress(pages_done, pages_total);
        } catch (...) {
        }
    }
}

std::optional<RecognisedPages> RecognitionAhead::take(int idx) {
    std::unique_lock lock(mutex);
    Entry& entry = entries[std::size_t(idx)];
    const auto read_through = [&] { return entry.planned && entry.to_do == 0; };
    changed.wait(lock, [&] { return read_through() || given_up || stopping(); });
    if (!read_through() && !given_up)
        return std::nullopt;
    return entry.pages;
}

std::optional<std::exception_ptr> RecognitionAhead::failure() {
    std::lock_guard lock(mutex);
    if (!start_failure)
        return std::nullopt;
    return start_failure;
}

} // namespace lumarek
