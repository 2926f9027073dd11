/*
 * Shows a stamped set one page at a time, with a selector, arrows, zoom and notes. A load waits
 * until the source set knows the files; show_listing then builds the pages, fills the selector,
 * starts the survey for covered content and shows a page. show_page takes that page from the cache
 * or asks the renderer, whose answer passes through take_result to scale_preview. An entry's place
 * in the selector is its index in pages, so both are rebuilt together. While listing is set, pages
 * is empty and show_page only remembers what was asked for.
 */
#include "ui/preview/preview_pane.h"

#include "engine/rules/numbering.h"
#include "engine/run/batch_run.h"
#include "ui/preview/cover_marks.h"
#include "ui/preview/preview_renderer.h"
#include "ui/sources/pdf_marks.h"
#include "ui/sources/source_set.h"
#include "ui/widgets/eliding_combo_box.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <utility>

namespace lumarek {

namespace {

constexpr int selector_min_chars = 24;
constexpr int selector_max_chars = 60;
constexpr char covered_page_note[] =
    "Die Beschriftung überdeckt auf dieser Seite Inhalt. „Seiteninhalt verkleinern, wenn die "
    "Beschriftung Inhalt überdeckt“ schafft Platz, oder ein anderer Rand.";

// Of the page's size on paper.
constexpr std::array zoom_steps{100, 150, 200, 300, 400};
// Large enough to judge a 10 pt label by eye.
constexpr int label_corner_zoom = 300;

QString path_in(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name);
}

} // namespace

PreviewPane::PreviewPane(QWidget* parent) : PreviewPane(nullptr, parent) {}

// Without a shared source set the pane makes one as its own child. A shared one is only borrowed
// and has to outlive the pane's use of it.
PreviewPane::PreviewPane(SourceSet* shared_sources, QWidget* parent)
    : QWidget(parent), sources(shared_sources ? shared_sources : new SourceSet(this)) {
    auto* layout = new QVBoxLayout(this);

    auto* navigation = new QHBoxLayout;
    previous = new QPushButton(QStringLiteral("←"));
    previous->setObjectName("previous");
    previous->setToolTip("Vorherige Seite");
    previous->setAccessibleName("Vorherige Seite");
    previous->setFixedWidth(42);
    // Long file names must not widen the dock: the selector shows what fits, keeping the
    // place in the set at the end visible.
    page_select = new ElidingComboBox(selector_min_chars, selector_max_chars, Qt::ElideMiddle);
    page_select->setObjectName("page_select");
    page_select->setMinimumWidth(300);
    page_select->setToolTip("Direkt zu einer Seite springen");
    page_select->setAccessibleName("Seite");
    next = new QPushButton(QStringLiteral("→"));
    next->setObjectName("next");
    next->setToolTip("Nächste Seite");
    next->setAccessibleName("Nächste Seite");
    next->setFixedWidth(42);
    navigation->addWidget(previous);
    navigation->addWidget(page_select, 1);
    navigation->addWidget(next);
    layout->addLayout(navigation);

    scroll = new QScrollArea;
    scroll->setObjectName("scroll");
    // The label fills the viewport, which centres small pages and texts, and grows beyond it with
    // a zoomed page.
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignCenter);
    // No bars while the whole page is shown: they would take room from the viewport that fit_room
    // measures. set_zoom allows them for a zoomed page.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    image = new QLabel;
    image->setObjectName("image");
    image->setAlignment(Qt::AlignCenter);
    image->setStyleSheet("background:#666;padding:12px;color:white");
    image->setWordWrap(true);
    scroll->setWidget(image);
    // The note lies over the top of the page area, so that showing it moves nothing.
    busy_note = new QLabel("Seite wird dargestellt …");
    busy_note->setObjectName("busy");
    busy_note->setStyleSheet("background:rgba(0,0,0,160);color:white;padding:4px 10px;"
                             "border-radius:4px");
    busy_note->hide();
    auto* page_area = new QGridLayout;
    page_area->addWidget(scroll, 0, 0);
    page_area->addWidget(busy_note, 0, 0, Qt::AlignTop | Qt::AlignHCenter);
    layout->addLayout(page_area, 1);
    page_note = new QLabel;
    page_note->setObjectName("page_note");
    page_note->setWordWrap(true);
    page_note->setStyleSheet("color:#b00020");
    page_note->hide();
    layout->addWidget(page_note);
    layout->addWidget(zoom_row());

    renderer = new PreviewRenderer(preview_threads(), this);
    connect(renderer, &PreviewRenderer::rendered, this, &PreviewPane::take_result);
    cover_marks = new CoverMarks(this);
    connect(cover_marks, &CoverMarks::covered, this, &PreviewPane::mark_covered);
    connect(sources, &SourceSet::changed, this, &PreviewPane::take_facts);

    page_select->setEnabled(false);
    previous->setEnabled(false);
    next->setEnabled(false);
    // Any change of the current entry leads to show_page, also one made by code, which is why
    // fill_selector and show_page block the selector's signals.
    connect(page_select, &QComboBox::currentIndexChanged, this, &PreviewPane::show_page);
    connect(previous, &QPushButton::clicked, this, [this] { show_page(index - 1); });
    connect(next, &QPushButton::clicked, this, [this] { show_page(index + 1); });
}

// Builds the zoom controls and their shortcuts. The scroll area must exist already, because its
// viewport gets the event filter here.
QWidget* PreviewPane::zoom_row() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    zoom_out_button = new QPushButton(QStringLiteral("−"));
    zoom_out_button->setObjectName("zoom_out");
    zoom_out_button->setToolTip("Verkleinern (Strg+-)");
    zoom_out_button->setAccessibleName("Verkleinern");
    // Narrower than the arrows, and so without padding: the row must fit the dock at its
    // smallest.
    zoom_out_button->setFixedWidth(34);
    zoom_out_button->setStyleSheet("padding:0");
    zoom_text = new QLabel("Ganze Seite");
    zoom_text->setObjectName("zoom_text");
    zoom_text->setAlignment(Qt::AlignCenter);
    // Wide enough for every step: the row does not move when the text changes.
    zoom_text->setMinimumWidth(zoom_text->fontMetrics().horizontalAdvance("Ganze Seite  "));
    zoom_in_button = new QPushButton(QStringLiteral("+"));
    zoom_in_button->setObjectName("zoom_in");
    zoom_in_button->setToolTip("Vergrößern (Strg++, Strg+Mausrad; Strg+0: ganze Seite)");
    zoom_in_button->setAccessibleName("Vergrößern");
    zoom_in_button->setFixedWidth(34);
    zoom_in_button->setStyleSheet("padding:0");
    zoom_out_button->setEnabled(false);
    label_corner = new QPushButton("Beschriftung vergrößert zeigen");
    label_corner->setObjectName("label_corner");
    label_corner->setCheckable(true);
    label_corner->setToolTip(
        QStringLiteral("Zeigt die Ecke mit der Beschriftung in %1 %").arg(label_corner_zoom));
    layout->addWidget(zoom_out_button);
    layout->addWidget(zoom_text);
    layout->addWidget(zoom_in_button);
    layout->addStretch(1);
    layout->addWidget(label_corner);
    connect(zoom_out_button, &QPushButton::clicked, this, &PreviewPane::zoom_out);
    connect(zoom_in_button, &QPushButton::clicked, this, &PreviewPane::zoom_in);
    connect(label_corner, &QPushButton::toggled, this, &PreviewPane::show_label_corner);
    // Anywhere in the window: the form keeps the focus while the user checks the label.
    const auto shortcut = [this](QKeySequence keys, auto slot) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence::ZoomIn, &PreviewPane::zoom_in);
    // Also the equals key, so that plus works without Shift on keyboards where the two share a
    // key.
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal), &PreviewPane::zoom_in);
    shortcut(QKeySequence::ZoomOut, &PreviewPane::zoom_out);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { set_zoom(0); });
    // Wheel events over the page go to the viewport and not to the pane, so eventFilter has to
    // catch them there.
    scroll->viewport()->installEventFilter(this);
    return row;
}

void PreviewPane::load_preview(const QString& src, const QStringList& files,
                               const Options& values) {
    load(src, files, values, {});
}

// Remembers the page by file name and page within the file, since its place in the set shifts when
// files before it come or go. If the last load is still waiting for facts, there are no pages yet
// and the place that load was to show is carried on.
void PreviewPane::reload_preview(const QString& src, const QStringList& files,
                                 const Options& values) {
    std::optional<Place> shown = wanted_place;
    if (!pages.empty())
        shown = Place{pages[size_t(index)].name, pages[size_t(index)].page_index};
    load(src, files, values, shown);
}

// The page shown stays on screen until the next one is rendered.
void PreviewPane::load(const QString& src, const QStringList& files, const Options& values,
                       std::optional<Place> stay_on) {
    this->src = src;
    this->files = files;
    // Made anew and never changed afterwards: jobs already handed out share the earlier object and
    // keep reading it.
    options = std::make_shared<const NumberingOptions>(numbering_options(values));
    pages.clear();
    index = 0;
    // The cache knows pages by their place alone, so an entry of the former set or options would
    // pass for a page of the new one.
    render_cache.clear();
    renderer->drop();
    cover_marks->stop();
    wanted_place = std::move(stay_on);
    wanted_index.reset();
    listing = true;
    sources->take(src, files);
    // Facts already known are listed at once. Otherwise the selector is emptied and take_facts
    // goes on when the source set reports a change.
    if (sources->knows(src, files)) {
        show_listing();
        return;
    }
    fill_selector();
    page_select->setEnabled(false);
    previous->setEnabled(false);
    next->setEnabled(false);
    busy_note->show();
}

// The signal can come before all files are known, or when the pane waits for nothing; neither
// starts a listing.
void PreviewPane::take_facts() {
    if (listing && sources->knows(src, files))
        show_listing();
}

void PreviewPane::show_listing() {
    // Cleared first, since show_page below would otherwise only store the request.
    listing = false;
    list_pages();
    fill_selector();
    // Made before the first show_page, which hands it to the render job. The survey for the
    // selector's marks uses the same object.
    surveys = std::make_shared<FileSurveys>(src, files, sources->passwords(), options);
    if (options->check_overlap) {
        std::vector<std::pair<long long, long long>> listed;
        // The place of a file's first page is also the number of pages before it: files of 3 and 2
        // pages give (0, 0) and (1, 3).
        for (int place = 0; place < int(pages.size()); ++place)
            if (pages[size_t(place)].page_index == 0)
                listed.emplace_back(pages[size_t(place)].file_index, place);
        cover_marks->survey(surveys, std::move(listed));
    }
    page_select->setEnabled(!pages.empty());
    previous->setEnabled(false);
    next->setEnabled(pages.size() >= 2);
    // Both wishes are taken out even if only one is used, so that neither turns up in a later
    // listing. A page asked for during the wait goes before the place kept by a reload.
    const std::optional<Place> place = std::exchange(wanted_place, std::nullopt);
    const std::optional<int> asked = std::exchange(wanted_index, std::nullopt);
    if (files.isEmpty())
        show_text("Keine PDF-Dateien oder Bilder in diesem Ordner.");
    else if (pages.empty())
        show_text("Es konnte keine PDF-Seite geladen werden.");
    else if (asked)
        show_page(*asked);
    else
        show_page(place ? place_of(place->name, place->page_index) : 0);
}

// Finds the page again after a reload. If the file no longer has that page, its first page is
// taken, and if the file is gone, the first page of the set.
int PreviewPane::place_of(const QString& name, int page_index) const {
    int first_of_file = -1;
    for (int place = 0; place < int(pages.size()); ++place) {
        const PageEntry& entry = pages[size_t(place)];
        if (entry.name != name)
            continue;
        if (entry.page_index == page_index)
            return place;
        if (first_of_file < 0)
            first_of_file = place;
    }
    return std::max(first_of_file, 0);
}

// A name without listed pages changes nothing; that includes files that do not open, and every
// name while the facts are awaited.
void PreviewPane::show_file(const QString& name) {
    const auto found = std::find_if(pages.begin(), pages.end(),
                                    [&](const PageEntry& entry) { return entry.name == name; });
    if (found != pages.end())
        show_page(int(found - pages.begin()));
}

// Nothing is rendered but the page shown.
void PreviewPane::list_pages() {
    for (int file_index = 0; file_index < files.size(); ++file_index) {
        const QString& name = files[file_index];
        const FileFacts* facts = sources->facts(name);
        // A damaged file keeps its place, so later files keep their numbers.
        if (!facts || !facts->opens)
            continue;
        // The binary search needs pages_without_text in ascending order. Without text recognition
        // in the options no page is marked as recognised.
        for (int page_index = 0; page_index < facts->page_count(); ++page_index)
            pages.push_back(
                {file_index, name, page_index, facts->signed_file,
                 options->recognize_text &&
                     std::ranges::binary_search(facts->pages_without_text, page_index)});
    }
}

void PreviewPane::fill_selector() {
    // Clearing and filling change the current entry, which would otherwise call show_page in the
    // middle of the rebuild.
    const QSignalBlocker blocker(page_select);
    page_select->clear();
    // Each page under the name its copy will get.
    const QStringList copies = copy_names(*options, files);
    const int total = int(pages.size());
    // Added at once: one by one, a set of hundreds of pages keeps the window busy.
    QStringList texts;
    texts.reserve(total);
    for (int absolute_index = 0; absolute_index < total; ++absolute_index) {
        const PageEntry& entry = pages[size_t(absolute_index)];
        // With files of 3 and 2 pages, the last page has place 4 and page index 1, so 3 pages lie
        // before its file.
        const long long pages_before = absolute_index - entry.page_index;
        QString text = QStringLiteral("%1 · Seite %2 · Anhang %3")
                           .arg(copies[entry.file_index])
                           .arg(entry.page_index + 1)
                           .arg(attachment_number(*options, entry.file_index));
        if (options->page_numbering)
            text += QStringLiteral(" · fortlaufend %1")
                        .arg(page_number(*options->page_numbering, entry.page_index, pages_before));
        text += QStringLiteral(" (%1/%2)").arg(absolute_index + 1).arg(total);
        if (entry.signed_file)
            text += QStringLiteral(" · signiert");
        if (entry.recognised)
            text += QStringLiteral(" · Texterkennung");
        texts << text;
    }
    page_select->addItems(texts);
    // Tooltips can be set only now that the entries exist.
    for (int absolute_index = 0; absolute_index < total; ++absolute_index) {
        const PageEntry& entry = pages[size_t(absolute_index)];
        QStringList notes;
        if (entry.signed_file)
            notes << QString::fromUtf8(signed_file_note);
        if (entry.recognised)
            notes << QStringLiteral("Seite ohne Textebene: Der Lauf ergänzt ihren Text durch "
                                    "Texterkennung, unsichtbar hinter dem Bild.");
        if (!notes.isEmpty())
            page_select->setItemData(absolute_index, notes.join('\n'), Qt::ToolTipRole);
    }
}

// Requests beyond either end are clamped, so the arrows can pass index - 1 and index + 1
// unchecked. The selector is set with its signals blocked, or it would call back here.
void PreviewPane::show_page(int requested) {
    if (listing) {
        wanted_index = requested;
        return;
    }
    if (pages.empty())
        return;
    index = std::clamp(requested, 0, int(pages.size()) - 1);
    const PageEntry& entry = pages[size_t(index)];
    {
        const QSignalBlocker blocker(page_select);
        page_select->setCurrentIndex(index);
    }
    previous->setEnabled(index > 0);
    next->setEnabled(index < int(pages.size()) - 1);

    // The cache serves the whole-page view only; a zoomed page goes to the renderer.
    if (std::optional<RenderedPage> page = zoom_percent ? std::nullopt : render_cache.take(index)) {
        // take_result shows what it is given without comparing its place with the current one, so
        // a render under way is dropped before the cached page appears.
        renderer->drop();
        busy_note->hide();
        rendered_image = std::move(page);
        show_note(rendered_image->note);
        // Scaled before it goes back, so that the cache keeps a fit newly made for the present
        // room. Putting it back also makes it the most recent entry.
        scale_preview();
        render_cache.put(index, *rendered_image);
        emit page_shown(index);
        return;
    }
    const long long pages_before = index - entry.page_index;
    // The whole page is rendered at 2 pixels per point, so 595 by 842 points give 1190 by 1684
    // pixels, and is fitted into the room by the job. A zoomed page is rendered at its final size
    // and gets an invalid room.
    renderer->render(index, {path_in(src, entry.name).toStdString(), options, entry.file_index,
                             entry.page_index, pages_before, zoom_percent ? QSize() : fit_room(),
                             zoom_percent ? pixels_per_point() : 2, surveys,
                             sources->passwords().value(entry.name).toStdString()});
    busy_note->show();
}

// A null full image means failure, and its error text replaces the page. page_shown is emitted in
// either case.
void PreviewPane::take_result(int shown_index, const PreviewResult& result) {
    busy_note->hide();
    if (result.full.isNull()) {
        show_text("Vorschau konnte nicht erstellt werden:\n" + result.error);
    } else {
        // The images are in a pixmap's own format: taking them over copies nothing.
        rendered_image = RenderedPage{QPixmap::fromImage(result.full), result.room,
                                      QPixmap::fromImage(result.fitted), result.note, result.zoom};
        show_note(result.note);
        scale_preview();
        // Only whole-page renders carry a valid room. Zoomed ones stay out of the cache, where
        // show_page would take them for whole pages.
        if (result.room.isValid())
            render_cache.put(shown_index, *rendered_image);
    }
    emit page_shown(shown_index);
}

// Also true while the facts are awaited and no render has been asked for yet.
bool PreviewPane::rendering() const {
    return listing || renderer->busy();
}

void PreviewPane::show_note(const QString& note) {
    page_note->setText(note);
    page_note->setVisible(!note.isEmpty());
}

// The selector marks the pages whose label covers content, so the user can step to them.
void PreviewPane::mark_covered(int file_index, const QList<int>& covered_pages) {
    for (int place = 0; place < int(pages.size()); ++place) {
        const PageEntry& entry = pages[size_t(place)];
        if (entry.file_index != file_index || !covered_pages.contains(entry.page_index))
            continue;
        // The mark is appended to the present text, so a second report on the same file without a
        // refill would add it twice.
        page_select->setItemText(place, page_select->itemText(place) +
                                            QStringLiteral(" · Beschriftung überdeckt Inhalt"));
        // An earlier tooltip, such as the one on a signature, is kept above the new line.
        QString tip = page_select->itemData(place, Qt::ToolTipRole).toString();
        if (!tip.isEmpty())
            tip += '\n';
        page_select->setItemData(place, tip + QString::fromUtf8(covered_page_note),
                                 Qt::ToolTipRole);
    }
}

void PreviewPane::show_text(const QString& text) {
    // Otherwise a page still being rendered could replace the text. The held image goes too, or
    // the next resize would draw it over the text.
    renderer->drop();
    busy_note->hide();
    show_note({});
    rendered_image.reset();
    image->setText(text);
}

// The 24 pixels are the label's padding of 12 on both sides: a viewport of 600 by 800 leaves 576
// by 776. The lower bound of 100 keeps the room valid in a tiny window.
QSize PreviewPane::fit_room() const {
    const QSize room = scroll->viewport()->size();
    return {std::max(100, room.width() - 24), std::max(100, room.height() - 24)};
}

// Draws the held page for the present zoom and room. It runs after a new page, a zoom step and a
// resize, and does nothing while a text is shown.
void PreviewPane::scale_preview() {
    if (!rendered_image || rendered_image->full.isNull())
        return;
    if (zoom_percent) {
        // Compared with a tolerance, as both are computed doubles. A page held at 2 pixels per
        // point is doubled for 300 % at 96 dpi, where 4 are wanted.
        const double wanted = pixels_per_point();
        // Until the page comes at the zoom's size, the one held stands in for it, scaled.
        if (std::abs(rendered_image->zoom - wanted) < 1e-6)
            image->setPixmap(rendered_image->full);
        else
            image->setPixmap(rendered_image->full.scaled(
                rendered_image->full.size() * (wanted / rendered_image->zoom), Qt::KeepAspectRatio,
                Qt::FastTransformation));
        if (label_corner->isChecked())
            scroll_to_label_corner();
        return;
    }
    const QSize fit = fit_room();
    // The fit is made anew only when there is none or the room has changed. A cached copy keeps
    // its older fit until the page is next shown.
    if (rendered_image->fitted.isNull() || rendered_image->room != fit) {
        rendered_image->fitted =
            rendered_image->full.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        rendered_image->room = fit;
    }
    image->setPixmap(rendered_image->fitted);
}

// A point is 1/72 inch, so 100 % at 96 dpi gives 1.33 pixels per point and 300 % gives 4. For the
// whole-page view the result is 0, so callers check zoom_percent first.
double PreviewPane::pixels_per_point() const {
    return zoom_percent / 100.0 * logicalDpiX() / 72.0;
}

// Zero stands for the whole page. Other values go up to the next step, 120 to 150, and anything
// above 400 becomes 400.
void PreviewPane::set_zoom(int percent) {
    if (percent > 0) {
        const auto step = std::ranges::lower_bound(zoom_steps, percent);
        percent = step == zoom_steps.end() ? zoom_steps.back() : *step;
    }
    if (percent == zoom_percent)
        return;
    zoom_percent = std::max(percent, 0);
    zoom_text->setText(zoom_percent ? QStringLiteral("%1 %").arg(zoom_percent)
                                    : QStringLiteral("Ganze Seite"));
    zoom_out_button->setEnabled(zoom_percent > 0);
    zoom_in_button->setEnabled(zoom_percent < zoom_steps.back());
    const Qt::ScrollBarPolicy bars = zoom_percent ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    scroll->setHorizontalScrollBarPolicy(bars);
    scroll->setVerticalScrollBarPolicy(bars);
    // The whole page has no enlarged corner, so the button is released. Its signal is blocked, as
    // it would lead back here through show_label_corner.
    if (!zoom_percent && label_corner->isChecked()) {
        const QSignalBlocker blocker(label_corner);
        label_corner->setChecked(false);
    }
    // Shows the held page at the new size at once; show_page then fetches the one that belongs to
    // this zoom.
    scale_preview();
    if (!listing && !pages.empty())
        show_page(index);
}

void PreviewPane::zoom_in() {
    // The first step above the present one: the whole page (0) goes to 100, 150 goes to 200, and
    // at 400 nothing happens.
    const auto step = std::ranges::upper_bound(zoom_steps, zoom_percent);
    if (step != zoom_steps.end())
        set_zoom(*step);
}

void PreviewPane::zoom_out() {
    // The step below the present one: 150 goes to 100, and 100 goes back to the whole page.
    const auto step = std::ranges::lower_bound(zoom_steps, zoom_percent);
    set_zoom(step == zoom_steps.begin() ? 0 : *std::prev(step));
}

void PreviewPane::show_label_corner(bool on) {
    // A call from code first brings the button into line. After a click the button already has the
    // new state and the work below is done directly.
    if (label_corner->isChecked() != on) {
        label_corner->setChecked(on); // comes back here through its signal
        return;
    }
    set_zoom(on ? label_corner_zoom : 0);
    // Needed here as well, because set_zoom returns early when the zoom is already at this step.
    if (on)
        scroll_to_label_corner();
}

// Once the scroll area has taken the page's size: the bars' ranges come with its layout.
void PreviewPane::scroll_to_label_corner() {
    // With the pane as context, the call is dropped if the pane is deleted before it runs.
    QTimer::singleShot(0, this, [this] {
        if (!options)
            return;
        const Placement place = options->position;
        QScrollBar* across = scroll->horizontalScrollBar();
        QScrollBar* down = scroll->verticalScrollBar();
        // A centred label is sought halfway: a range from 0 to 400 gives 200. Any band but the top
        // one scrolls to the bottom.
        across->setValue(place.align == Align::Left ? across->minimum()
                         : place.align == Align::Centre
                             ? (across->minimum() + across->maximum()) / 2
                             : across->maximum());
        down->setValue(place.band == Band::Top ? down->minimum() : down->maximum());
    });
}

bool PreviewPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll->viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            const int turn = wheel->angleDelta().y();
            if (turn > 0)
                zoom_in();
            else if (turn < 0)
                zoom_out();
            // Consumed even without a vertical turn, so that the page does not scroll while Ctrl
            // is held.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PreviewPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Put off until the event loop runs again, when the layout has given the viewport the new size
    // that fit_room reads.
    QTimer::singleShot(0, this, &PreviewPane::scale_preview);
}

} // namespace lumarek
