/*
 * Shows the size of the caches in a menu entry and clears them once the user has agreed. Measuring
 * and clearing run through the same job on a thread of their own. Both end in show_size(), which
 * keeps the number for the next question and decides whether the entry can be chosen.
 */
#include "ui/vendor/cache_actions.h"

#include "config/cache_files.h"
#include "config/constants.h"
#include "config/paths.h"
#include "ui/background/background_job.h"
#include "ui/dialogs/user_prompts.h"

#include <QAction>
#include <QDir>

namespace lumarek {

namespace {

constexpr char action_text[] = "Zwischenspeicher leeren";

QThreadPool* cache_threads() {
    static QThreadPool* const pool = application_pool(1);
    return pool;
}

// `left` is 0 when everything went, otherwise the bytes measured after the attempt.
struct Cleared {
    bool whole = false;
    std::uint64_t left = 0;
};

} // namespace

CacheActions::CacheActions(QWidget* window)
    : QObject(window), clear_action(new QAction(action_text, this)), window(window),
      work(new BackgroundJob(cache_threads(), this)) {
    clear_action->setObjectName("clear_cache");
    // Until the size is known, so that the question never names a wrong one.
    clear_action->setEnabled(false);
    connect(clear_action, &QAction::triggered, this, &CacheActions::clear);
    measure();
}

void CacheActions::measure() {
    work->run([](const std::atomic_bool&) { return cache_size(); },
              [this](std::uint64_t bytes) { show_size(bytes); });
}

// With 0 bytes the entry reads "Zwischenspeicher leeren (leer)" and is disabled, so there is no
// question about an empty cache.
void CacheActions::show_size(std::uint64_t bytes) {
    measured = bytes;
    clear_action->setText(QStringLiteral("%1 (%2)").arg(
        QString::fromUtf8(action_text), bytes ? cache_size_text(bytes) : QStringLiteral("leer")));
    clear_action->setEnabled(bytes > 0);
}

void CacheActions::clear() {
    const QString place = QDir::toNativeSeparators(cache_dir());
    if (!prompts().question(
            window, APP,
            QStringLiteral("Den Zwischenspeicher leeren?\n\nEr belegt %1 in „%2“ und hält den "
                           "Text der Seiten, die die Texterkennung gelesen hat, damit ein "
                           "zweiter Lauf sie nicht noch einmal lesen muss. Danach werden sie "
                           "wieder gelesen.")
                .arg(cache_size_text(measured), place)))
        return;
    work->run(
        [](const std::atomic_bool&) {
            // The caches are measured again only when something stayed behind.
            const bool whole = clear_cache();
            return Cleared{whole, whole ? 0 : cache_size()};
        },
        [this, place, before = measured](const Cleared& cleared) {
            // Overwrites `measured`, which is why the size before clearing was captured for the
            // message below. It comes ahead of the warning, so the entry is already right while
            // that box is open.
            show_size(cleared.left);
            if (cleared.whole) {
                emit reported(
                    QStringLiteral("Zwischenspeicher geleert (%1).").arg(cache_size_text(before)));
                return;
            }
            emit reported(QStringLiteral("Zwischenspeicher nicht ganz geleert."));
            prompts().warning(window, APP,
                              QStringLiteral("Der Zwischenspeicher in „%1“ konnte nicht ganz "
                                             "geleert werden; %2 sind geblieben.")
                                  .arg(place, cache_size_text(cleared.left)));
        });
}

} // namespace lumarek
