/*
 * Reckons the size of a filing on a background thread and shows it as a sentence in a label. The
 * first function given to the job works on copies and touches no widget; the second words the
 * sizes and sets the label. The label stays hidden while that sentence is empty.
 */
#include "ui/sources/filing_size_note.h"

#include "engine/rules/pdf_listing.h"
#include "engine/run/filing_size.h"
#include "ui/background/background_job.h"
#include "ui/sources/source_set.h"

#include <algorithm>

namespace lumarek {

namespace {

// Its own thread: the files are looked at on disk, which may be a slow network share.
QThreadPool* size_threads() {
    static QThreadPool* const pool = application_pool(1);
    return pool;
}

} // namespace

FilingSizeNote::FilingSizeNote(const SourceSet* sources, QWidget* parent)
    : QLabel(parent), sources(sources), job(new BackgroundJob(size_threads(), this)) {
    setObjectName("filing_size");
    setWordWrap(true);
    hide(); // until there is a filing to tell of
}

void FilingSizeNote::show_for(const QString& folder, const QStringList& files,
                              const Options& options) {
    const bool pictures = std::any_of(files.begin(), files.end(), has_image_suffix);
    job->run(
        [folder, files, options, known = sources->table()](const std::atomic_bool&) {
            const FactsOf facts_of = [&known](const QString& name) -> const FileFacts* {
                // A name not in the table yields null instead of facts. The pointer stays valid
                // because `known` keeps the table of the moment of the call alive.
                const auto entry = known->constFind(name);
                return entry == known->cend() ? nullptr : &entry->facts;
            };
            return expected_attachment_bytes(folder, files, facts_of, options);
        },
        [this, options, pictures](const std::vector<std::uint64_t>& sizes) {
            setText(filing_size_sentence(sizes, options, pictures));
            setVisible(!text().isEmpty());
        });
}

} // namespace lumarek
