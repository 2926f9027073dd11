#include "engine/run/recognition_ahead.h"

#include "engine/pdf/open_source.h"
#include "engine/pdf/scan_render.h"
#include "engine/recognition/text_recogniser.h"

#include <QDir>

namespace lumarek {

namespace {

// Files opened ahead of the pages being read, each holding its file open: enough that the
// threads never wait for the next file to be planned.
constexpr int files_open_ahead = 4;

} // namespace

RecognitionAhead::RecognitionAhead(const QString& src, const QStringList& files,
                                   const QHash<QString, QString>& passwords,
                                   const QString& cache_folder, RecognitionProgress progress,
                                   const std::atomic_bool* stop, unsigned threads)
    : src(src), files(files), passwords(passwords), cache(cache_folder),
      progress(std::move(progress)), stop(stop), entries(std::size_t(files.size())) {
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
// one page, and it tells the progress how many pages there are in all. The file is opened
// as the run opens it, so that a numbered copy's earlier labels count as no text.
void RecognitionAhead::plan_all() {
    for (int idx = 0; idx < int(files.size()) && !stopping(); ++idx) {
        {
            std::unique_lock lock(mutex);
            changed.wait(lock,
                         [&] { return files_open < files_open_ahead || given_up || stopping(); });
            if (given_up)
                break;
        }
        std::vector<int> pages;
        auto open = std::make_shared<OpenFile>();
        try {
            const QString& name = files[idx];
            OpenedSource opened = open_source(
                {QDir(src).filePath(name).toStdString(), passwords.value(name).toStdString()},
                SourceUse::Read);
            pages = std::move(opened.findings.pages_without_text);
            open->doc = std::move(opened.doc);
        } catch (...) {
            // The run finds out why the file does not open.
        }
        std::lock_guard lock(mutex);
        Entry& entry = entries[std::size_t(idx)];
        entry.planned = true;
        entry.to_do = int(pages.size());
        if (!pages.empty()) {
            entry.open = open;
            ++files_open;
        }
        for (int page : pages)
            jobs.push_back({idx, page, open});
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

// The document is held only while a page is rendered; recognising it, by far the longer
// part, leaves it to the other threads.
RecognisedPage RecognitionAhead::read_page(std::optional<TextRecogniser>& recogniser,
                                           OpenFile& open, int index) {
    std::string key;
    PageRender render;
    GreyImage image;
    {
        std::lock_guard lock(open.mutex);
        PdfPage page = page_at(open.doc, index);
        key = page_content_key(page);
        if (std::optional<RecognisedPage> known = cache.find(key))
            return *known;
        render = {recognition_dpi(scan_resolution(page)), 0};
        image = render_grey(page, render);
    }
    if (!recogniser)
        recogniser.emplace();
    RecognisedPage read = recogniser->recognise(image, render, &cancel);
    // Most scans stand upright: the orientation model, which costs about as much as
    // reading the page, is asked only where the upright reading is poor.
    if (read.unsure || read.words.empty()) {
        render.quarter_turns = recogniser->upright_turns(image, render.dpi);
        if (render.quarter_turns != 0) {
            {
                std::lock_guard lock(open.mutex);
                PdfPage page = page_at(open.doc, index);
                image = render_grey(page, render);
            }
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
    Job job;
    while (next_job(job)) {
        std::optional<RecognisedPage> read;
        try {
            read = read_page(recogniser, *job.open, job.page);
        } catch (const PdfError& error) {
            if (error.problem() == Problem::StartRecognition) {
                give_up(std::current_exception());
                return;
            }
            // A page that cannot be read keeps its hint that it has no text.
        } catch (...) {
        }
        publish(job, cancel ? std::nullopt : std::move(read));
        // The file closes with its last page's job, on the thread that read it.
        job = Job();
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
        if (page)
            entries[std::size_t(job.file)].pages.emplace(job.page, std::move(*page));
        pages_done = ++done;
        pages_total = total;
    }
    // Told before the page counts as read, so that the page's progress comes before the
    // file that waits for it is numbered.
    if (progress) {
        try {
            progress(pages_done, pages_total, files[job.file]);
        } catch (...) {
        }
    }
    std::lock_guard lock(mutex);
    Entry& entry = entries[std::size_t(job.file)];
    if (--entry.to_do == 0 && entry.open) {
        entry.open.reset();
        --files_open;
    }
    changed.notify_all();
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
