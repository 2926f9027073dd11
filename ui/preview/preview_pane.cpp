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
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace lumarek {

namespace {

constexpr int selector_min_chars = 24;
constexpr int selector_max_chars = 60;
constexpr char covered_page_note[] =
    "Die Beschriftung überdeckt auf dieser Seite Inhalt. „Seiteninhalt verkleinern, wenn die "
    "Beschriftung Inhalt überdeckt“ schafft Platz, oder ein anderer Rand.";

QString path_in(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name);
}

} // namespace

PreviewPane::PreviewPane(QWidget* parent) : PreviewPane(nullptr, parent) {}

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
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignCenter);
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

    renderer = new PreviewRenderer(preview_threads(), this);
    connect(renderer, &PreviewRenderer::rendered, this, &PreviewPane::take_result);
    cover_marks = new CoverMarks(this);
    connect(cover_marks, &CoverMarks::covered, this, &PreviewPane::mark_covered);
    connect(sources, &SourceSet::changed, this, &PreviewPane::take_facts);

    page_select->setEnabled(false);
    previous->setEnabled(false);
    next->setEnabled(false);
    connect(page_select, &QComboBox::currentIndexChanged, this, &PreviewPane::show_page);
    connect(previous, &QPushButton::clicked, this, [this] { show_page(index - 1); });
    connect(next, &QPushButton::clicked, this, [this] { show_page(index + 1); });
}

void PreviewPane::load_preview(const QString& src, const QStringList& files,
                               const Options& values) {
    load(src, files, values, {});
}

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
    options = std::make_shared<const NumberingOptions>(numbering_options(values));
    pages.clear();
    index = 0;
    render_cache.clear();
    renderer->drop();
    cover_marks->stop();
    wanted_place = std::move(stay_on);
    wanted_index.reset();
    listing = true;
    sources->take(src, files);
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

void PreviewPane::take_facts() {
    if (listing && sources->knows(src, files))
        show_listing();
}

void PreviewPane::show_listing() {
    listing = false;
    list_pages();
    fill_selector();
    surveys = std::make_shared<FileSurveys>(src, files, sources->passwords(), options);
    if (options->check_overlap) {
        std::vector<std::pair<long long, long long>> listed;
        for (int place = 0; place < int(pages.size()); ++place)
            if (pages[size_t(place)].page_index == 0)
                listed.emplace_back(pages[size_t(place)].file_index, place);
        cover_marks->survey(surveys, std::move(listed));
    }
    page_select->setEnabled(!pages.empty());
    previous->setEnabled(false);
    next->setEnabled(pages.size() >= 2);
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
        for (int page_index = 0; page_index < facts->page_count(); ++page_index)
            pages.push_back(
                {file_index, name, page_index, facts->signed_file,
                 options->recognize_text &&
                     std::ranges::binary_search(facts->pages_without_text, page_index)});
    }
}

void PreviewPane::fill_selector() {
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

    if (std::optional<RenderedPage> page = render_cache.take(index)) {
        renderer->drop();
        busy_note->hide();
        rendered_image = std::move(page);
        show_note(rendered_image->note);
        scale_preview();
        render_cache.put(index, *rendered_image);
        emit page_shown(index);
        return;
    }
    const long long pages_before = index - entry.page_index;
    renderer->render(index, {path_in(src, entry.name).toStdString(), options, entry.file_index,
                             entry.page_index, pages_before, fit_room(), surveys,
                             sources->passwords().value(entry.name).toStdString()});
    busy_note->show();
}

void PreviewPane::take_result(int shown_index, const PreviewResult& result) {
    busy_note->hide();
    if (result.full.isNull()) {
        show_text("Vorschau konnte nicht erstellt werden:\n" + result.error);
    } else {
        // The images are in a pixmap's own format: taking them over copies nothing.
        rendered_image = RenderedPage{QPixmap::fromImage(result.full), result.room,
                                      QPixmap::fromImage(result.fitted), result.note};
        show_note(result.note);
        scale_preview();
        render_cache.put(shown_index, *rendered_image);
    }
    emit page_shown(shown_index);
}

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
        page_select->setItemText(place, page_select->itemText(place) +
                                            QStringLiteral(" · Beschriftung überdeckt Inhalt"));
        QString tip = page_select->itemData(place, Qt::ToolTipRole).toString();
        if (!tip.isEmpty())
            tip += '\n';
        page_select->setItemData(place, tip + QString::fromUtf8(covered_page_note),
                                 Qt::ToolTipRole);
    }
}

void PreviewPane::show_text(const QString& text) {
    renderer->drop();
    busy_note->hide();
    show_note({});
    rendered_image.reset();
    image->setText(text);
}

QSize PreviewPane::fit_room() const {
    const QSize room = scroll->viewport()->size();
    return {std::max(100, room.width() - 24), std::max(100, room.height() - 24)};
}

void PreviewPane::scale_preview() {
    if (!rendered_image || rendered_image->full.isNull())
        return;
    const QSize fit = fit_room();
    if (rendered_image->fitted.isNull() || rendered_image->room != fit) {
        rendered_image->fitted =
            rendered_image->full.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        rendered_image->room = fit;
    }
    image->setPixmap(rendered_image->fitted);
}

void PreviewPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    QTimer::singleShot(0, this, &PreviewPane::scale_preview);
}

} // namespace lumarek
