#pragma once

#include "engine/rules/numbering_options.h"
#include "ui/sources/pdf_marks.h"

#include <QPersistentModelIndex>
#include <QSet>
#include <QStringList>

#include <QWidget>

#include <optional>

class QAction;
class QLabel;
class QListWidgetItem;

namespace lumarek {

class OrderHistory;
class OrderList;
class SourceSet;

// The attachments in the order they are numbered: a list of a folder's PDFs that the
// user rearranges by drag and drop or with the buttons below it, each row numbered
// from the start number. A file that cannot be opened is marked, with the reason as its
// tool tip, so that it can be mended before the run, or taken out of the list. The marks
// come from the set's facts and follow them as they arrive.
class AttachmentList : public QWidget {
    Q_OBJECT
  public:
    AttachmentList(SourceSet* sources, int start_no, QWidget* parent = nullptr);

    // Lists the folder's PDFs in natural order; their marks follow once the set knows
    // them. Throws when the folder cannot be read, leaving the list as it was.
    void load_folder(const QString& folder);

    // The file names in their order.
    const QStringList& files() const { return file_order; }
    // The folder's PDFs the user took out of the list, in the order taken out.
    const QStringList& left_out() const { return left_out_files; }

    // The order's changes since the folder was listed, to take back and do again.
    OrderHistory* history() const { return order_history; }

  public slots:
    // Numbers the rows anew, the first one `start_no`.
    void number_from(int start_no);
    // Moves the current file `step` rows down, or up when negative.
    void move_current(int step);
    // Puts the files back in natural order, those taken out included.
    void resort();
    // Takes the files out of the list (not off the disk); the rest close up.
    void take_out(const QStringList& names);
    // Shows the names the copies will get under these options: the court names when they
    // ask for them, with the file's own name as the row's tool tip.
    void name_copies_as(const NumberingOptions& options);
    // Marks the files the last run could not number, with why, until the folder is listed
    // again or the next run's outcome arrives.
    void mark_failed_in_run(const QHash<QString, OpenFailure>& failed);

  signals:
    // The user clicked the file's row.
    void file_clicked(const QString& name);
    // The user asked for the list's index of attachments on the clipboard.
    void copy_index_clicked();
    // The user put the files in another order, or took some out.
    void order_changed();
    // The user asked to give the password of a file that has one.
    void password_wanted(const QString& name);
    // What the list did on its own, for the status line.
    void reported(const QString& message);

  private:
    void drop_row(int from, int place);
    // Records the new order as the step `what`, so that it can be taken back.
    void reorder(const QString& what, const QStringList& order);
    void show_order(const QStringList& order);
    void fill_rows();
    void mark_rows();
    QStringList row_texts() const;
    void mark(QListWidgetItem* item, const QString& name);
    bool needs_password(const QString& name) const;
    QString current_file() const;
    void follow_current_row();
    void follow_folder();
    void show_left_out();

    SourceSet* sources;
    QStringList file_order;
    QStringList left_out_files;
    QString folder;
    // Files that came into the folder after it was listed, appended to the order.
    QSet<QString> arrived;
    PdfMarks marks;
    QHash<QString, OpenFailure> failed_in_run;
    std::optional<NumberingOptions> court_naming;
    int first_number;
    OrderList* list = nullptr;
    QAction* take_out_action = nullptr;
    QAction* password_action = nullptr;
    QLabel* left_out_note = nullptr;
    // The row that shows the button to take its file out.
    QPersistentModelIndex button_row;
    OrderHistory* order_history = nullptr;
};

} // namespace lumarek
