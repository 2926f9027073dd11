#pragma once

#include "engine/numbering_options.h"
#include "engine/settings_object.h"
#include "ui/page_cache.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace lumarek {

// Shows any page of the listed files stamped exactly as the batch run stamps it. Each
// page is rendered when it is shown; the last eight stay cached at full size.
class PreviewPane : public QWidget {
    Q_OBJECT
  public:
    explicit PreviewPane(QWidget* parent = nullptr);

    // Lists the pages of the set and shows its first one. The pane keeps what it is
    // given until the next load.
    void load_preview(const QString& src, const QStringList& files, const Settings& settings);
    // Shows the page at `index`, clamped to the set.
    void show_page(int index);
    // Shows the first page of the file of that name; nothing when the set holds no page
    // of it.
    void show_file(const QString& name);
    // Fits the held page into the visible room, always from the full-size image.
    void scale_preview();

    // The full-size image of the page shown, or a null pixmap while a text is shown.
    QPixmap current_image() const { return rendered_image ? rendered_image->full : QPixmap(); }
    // The places of the cached pages, least recently shown first.
    QList<int> cached_entries() const { return render_cache.indices(); }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct PageEntry {
        int file_index;
        QString name;
        int page_index;
        bool signed_file;
    };

    void list_pages();
    void fill_selector();
    void show_text(const QString& text);

    QString src;
    QStringList files;
    NumberingOptions options = numbering_options(Settings::object());
    std::vector<PageEntry> pages;
    int index = 0;
    std::optional<RenderedPage> rendered_image;
    PageCache render_cache{8};

    QPushButton* previous = nullptr;
    QComboBox* page_select = nullptr;
    QPushButton* next = nullptr;
    QScrollArea* scroll = nullptr;
    QLabel* image = nullptr;
};

} // namespace lumarek
