#pragma once

#include "engine/cover/file_surveys.h"
#include "engine/rules/numbering_options.h"
#include "engine/rules/options.h"
#include "ui/preview/page_cache.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace lumarek {

class CoverMarks;
class PreviewRenderer;
class SourceSet;
struct PreviewResult;

// Shows any page of the listed files stamped exactly as the batch run stamps it. The
// pages are listed from the source set's facts once it knows the files. Each page is
// rendered when it is shown, on a thread of the preview's pool, while the pane goes on
// showing the page before with a busy note; the last eight stay cached at full size.
class PreviewPane : public QWidget {
    Q_OBJECT
  public:
    // With a source set of its own.
    explicit PreviewPane(QWidget* parent = nullptr);
    PreviewPane(SourceSet* sources, QWidget* parent = nullptr);

    // Lists the pages of the set and shows its first one. The pane keeps what it is
    // given until the next load.
    void load_preview(const QString& src, const QStringList& files, const Options& values);
    // Lists the pages anew and stays where it is: on the same page of the same file,
    // else on that file's first page, else on the first page of the set.
    void reload_preview(const QString& src, const QStringList& files, const Options& values);
    // Shows the page at `index`, clamped to the set; while the pages are being listed,
    // once they are.
    void show_page(int index);
    // Shows the first page of the file of that name; nothing when the set holds no page
    // of it.
    void show_file(const QString& name);
    // Fits the held page into the visible room, always from the full-size image; zoomed,
    // shows it at the zoom's size.
    void scale_preview();
    // The page at `percent` of its size on paper, 0 to fit it into the room. Steps are
    // those of zoom_steps; a percent between them takes the next one up.
    void set_zoom(int percent);
    void zoom_in();
    void zoom_out();
    // 0 while the page fits the room.
    int zoom() const { return zoom_percent; }
    // The stamped page's corner that carries the label, zoomed to read it.
    void show_label_corner(bool on);

    // The full-size image on screen (while a page renders, the one shown before), or a
    // null pixmap while a text is shown.
    QPixmap current_image() const { return rendered_image ? rendered_image->full : QPixmap(); }
    // The places of the cached pages, least recently shown first.
    QList<int> cached_entries() const { return render_cache.indices(); }
    // The pages are being listed or a page is being rendered; the pane shows the one
    // before until it is done.
    bool rendering() const;
    // The surveys of labels over content of the set shown; none while it is listed.
    std::shared_ptr<FileSurveys> file_surveys() const { return surveys; }

  signals:
    // The page at `index` is on screen, or the reason why it cannot be.
    void page_shown(int index);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    // Ctrl with the wheel over the page zooms.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct PageEntry {
        int file_index;
        QString name;
        int page_index;
        bool signed_file;
        bool recognised; // the run recognises its text
    };

    struct Place {
        QString name;
        int page_index;
    };

    void load(const QString& src, const QStringList& files, const Options& values,
              std::optional<Place> stay_on);
    // Lists the pages once the set knows every file.
    void take_facts();
    void show_listing();
    // The place in the set of that page of that file, or of the file's first page, or 0.
    int place_of(const QString& name, int page_index) const;
    void list_pages();
    void fill_selector();
    void take_result(int index, const PreviewResult& result);
    void show_note(const QString& note);
    void mark_covered(int file_index, const QList<int>& covered_pages);
    void show_text(const QString& text);
    QSize fit_room() const;
    // Pixels per point of the zoom set.
    double pixels_per_point() const;
    void scroll_to_label_corner();
    QWidget* zoom_row();

    QString src;
    QStringList files;
    // Shared with the render jobs, which outlive a load.
    std::shared_ptr<const NumberingOptions> options;
    std::shared_ptr<FileSurveys> surveys;
    std::vector<PageEntry> pages;
    // While the set learns the files: the page to show once they are listed, by its
    // place in the set when one was asked for meanwhile.
    bool listing = false;
    std::optional<Place> wanted_place;
    std::optional<int> wanted_index;
    int index = 0;
    std::optional<RenderedPage> rendered_image;
    // Only pages fitted into the room: a zoomed page is many times their size.
    PageCache render_cache{8};
    int zoom_percent = 0;

    QPushButton* previous = nullptr;
    QComboBox* page_select = nullptr;
    QPushButton* next = nullptr;
    QScrollArea* scroll = nullptr;
    QLabel* image = nullptr;
    QLabel* busy_note = nullptr;
    QLabel* page_note = nullptr;
    QPushButton* zoom_out_button = nullptr;
    QLabel* zoom_text = nullptr;
    QPushButton* zoom_in_button = nullptr;
    QPushButton* label_corner = nullptr;
    SourceSet* sources = nullptr;
    PreviewRenderer* renderer = nullptr;
    CoverMarks* cover_marks = nullptr;
};

} // namespace lumarek
