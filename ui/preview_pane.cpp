/*
 * Lists the pages of a set of PDFs in a selector and shows one of them stamped, scaled to the room
 * there is. Loading opens each file to count its pages, fills the selector from that list and then
 * shows the first page. Showing a page takes it from the cache or renders it on the calling
 * thread, fits it and puts it into the cache. One number ties these steps together: a page's place
 * in the list is also its row in the selector and its key in the cache, so the three must be
 * renewed together.
 */
#include "ui/preview_pane.h"

#include "engine/numbering.h"
#include "engine/pdf_document.h"
#include "engine/source_findings.h"
#include "engine/stamped_page.h"
#include "ui/eliding_combo_box.h"
#include "ui/pdf_marks.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace lumarek {

namespace {

constexpr int selector_min_chars = 24;
constexpr int selector_max_chars = 60;

QString path_in(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name);
}

// The image takes over the samples without copying them.
QPixmap pixmap_of(PageImage rendered) {
    // The image only points at the samples, so they move to the heap and live until the image's
    // cleanup function deletes them.
    auto* held = new PageImage(std::move(rendered));
    const QImage image(
        held->samples.data(), held->width, held->height, held->stride, QImage::Format_RGB888,
        [](void* data) { delete static_cast<PageImage*>(data); }, held);
    // A null image has not taken on the cleanup function, so the holder has to be deleted here.
    if (image.isNull()) {
        delete held;
        return {};
    }
    return QPixmap::fromImage(image);
}

} // namespace

PreviewPane::PreviewPane(QWidget* parent) : QWidget(parent) {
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
    layout->addWidget(scroll, 1);

    page_select->setEnabled(false);
    previous->setEnabled(false);
    next->setEnabled(false);
    // This signal also fires when code changes the selection, so filling the selector and showing
    // a page block it while they do.
    connect(page_select, &QComboBox::currentIndexChanged, this, &PreviewPane::show_page);
    connect(previous, &QPushButton::clicked, this, [this] { show_page(index - 1); });
    connect(next, &QPushButton::clicked, this, [this] { show_page(index + 1); });
}

void PreviewPane::load_preview(const QString& src, const QStringList& files,
                               const Settings& settings) {
    this->src = src;
    this->files = files;
    options = numbering_options(settings);
    pages.clear();
    index = 0;
    // The keys are places in the old set: a page left at place 3 would come up as place 3 of the
    // new one, with the old stamp.
    render_cache.clear();
    rendered_image.reset();

    list_pages();
    fill_selector();
    page_select->setEnabled(!pages.empty());
    previous->setEnabled(false);
    next->setEnabled(pages.size() >= 2);
    if (pages.empty())
        show_text("Es konnte keine PDF-Seite geladen werden.");
    else
        show_page(0);
}

void PreviewPane::show_file(const QString& name) {
    const auto found = std::find_if(pages.begin(), pages.end(),
                                    [&](const PageEntry& entry) { return entry.name == name; });
    if (found != pages.end())
        show_page(int(found - pages.begin()));
}

// Only counts pages: nothing is rendered but the page shown.
void PreviewPane::list_pages() {
    for (int file_index = 0; file_index < files.size(); ++file_index) {
        const QString& name = files[file_index];
        int count = 0;
        bool signed_file = false;
        try {
            // Counting and inspecting both come before any page is added, so a file that fails at
            // either step adds no pages at all. With files of 3 pages, damaged, and 2 pages, the
            // list holds five entries, the last two with file index 2.
            PdfDocument doc = open_pdf(path_in(src, name).toStdString());
            count = count_pages(doc);
            signed_file = inspect_source(doc).signed_field;
        } catch (const std::exception&) {
            // A damaged file keeps its place, so later files keep their numbers.
            continue;
        }
        for (int page_index = 0; page_index < count; ++page_index)
            pages.push_back({file_index, name, page_index, signed_file});
    }
}

void PreviewPane::fill_selector() {
    // Clearing the selector and adding its first row change the current row, which would otherwise
    // start showing a page halfway through the filling.
    const QSignalBlocker blocker(page_select);
    page_select->clear();
    const int total = int(pages.size());
    for (int absolute_index = 0; absolute_index < total; ++absolute_index) {
        const PageEntry& entry = pages[size_t(absolute_index)];
        // A file's pages stand together in order, so subtracting the page's index gives the number
        // of listed pages in earlier files: place 4 with page index 1 has 3 before it.
        const long long pages_before = absolute_index - entry.page_index;
        QString text = QStringLiteral("%1 · Seite %2 · Anhang %3")
                           .arg(entry.name)
                           .arg(entry.page_index + 1)
                           .arg(attachment_number(options, entry.file_index));
        if (options.page_numbering)
            text += QStringLiteral(" · fortlaufend %1")
                        .arg(page_number(*options.page_numbering, entry.page_index, pages_before));
        text += QStringLiteral(" (%1/%2)").arg(absolute_index + 1).arg(total);
        if (entry.signed_file)
            text += QStringLiteral(" · signiert");
        page_select->addItem(text);
        if (entry.signed_file)
            page_select->setItemData(absolute_index, QString::fromUtf8(signed_file_note),
                                     Qt::ToolTipRole);
    }
}

void PreviewPane::show_page(int requested) {
    if (pages.empty())
        return;
    // Clamping lets the buttons ask for one page before or after without checking the ends
    // themselves.
    index = std::clamp(requested, 0, int(pages.size()) - 1);
    const PageEntry& entry = pages[size_t(index)];
    {
        // Without the blocker, moving the selection would call this method again from within
        // itself.
        const QSignalBlocker blocker(page_select);
        page_select->setCurrentIndex(index);
    }
    previous->setEnabled(index > 0);
    next->setEnabled(index < int(pages.size()) - 1);
    const long long pages_before = index - entry.page_index;

    std::optional<RenderedPage> page = render_cache.take(index);
    if (!page) {
        auto rendered = render_stamped_page({path_in(src, entry.name).toStdString(), &options,
                                             entry.file_index, entry.page_index, pages_before});
        // On failure the index and the selector already stand on this page and nothing is cached,
        // so coming back to it renders it again.
        if (auto* error = std::get_if<std::string>(&rendered)) {
            show_text("Vorschau konnte nicht erstellt werden:\n" + QString::fromStdString(*error));
            return;
        }
        QPixmap full = pixmap_of(std::move(std::get<PageImage>(rendered)));
        if (full.isNull()) {
            show_text("Vorschau konnte nicht erstellt werden:\nDie Seite kann nicht dargestellt "
                      "werden.");
            return;
        }
        page = RenderedPage{std::move(full), {}, {}};
    }
    rendered_image = std::move(page);
    scale_preview();
    // Stored after scaling, so the entry carries the fitted image and the room it was made for.
    render_cache.put(index, *rendered_image);
}

void PreviewPane::show_text(const QString& text) {
    // With no image held, a later resize returns early from scaling and leaves the text in place.
    rendered_image.reset();
    image->setText(text);
}

void PreviewPane::scale_preview() {
    if (!rendered_image || rendered_image->full.isNull())
        return;
    const QSize room = scroll->viewport()->size();
    // The 24 pixels are the label's padding of 12 on both sides. A viewport of 430 by 600 leaves
    // 406 by 576, into which a page of 2000 by 3000 goes as 384 by 576.
    const QSize fit(std::max(100, room.width() - 24), std::max(100, room.height() - 24));
    // Scaling is repeated only when the room has changed, including for a cached page last fitted
    // at another size.
    if (rendered_image->fitted.isNull() || rendered_image->room != fit) {
        rendered_image->fitted =
            rendered_image->full.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        rendered_image->room = fit;
    }
    image->setPixmap(rendered_image->fitted);
}

void PreviewPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Waits for the event loop, as the layout may not have given the viewport its new size yet;
    // several resizes in a row cost one scaling per distinct room.
    QTimer::singleShot(0, this, &PreviewPane::scale_preview);
}

} // namespace lumarek
