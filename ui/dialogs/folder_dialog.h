#pragma once

#include <QDialog>
#include <QStringList>
#include <QStyle>

class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QModelIndex;
class QPushButton;
class QTableWidget;
class QTreeView;

namespace lumarek {

// The folder chooser: a folder tree beside quick access and the list of the PDFs in the
// folder being browsed. Create one per choice, run it with exec(), and on Accepted read
// selected().
class FolderDialog : public QDialog {
    Q_OBJECT

  public:
    // `initial` is the folder to start in; when it is empty or no existing directory the
    // dialog starts in the home directory.
    FolderDialog(QWidget* parent, const QString& initial);

    // The folder being browsed as an absolute path, "" before the first navigation; after
    // acceptance the chosen folder: the one the user marked in the tree, if any.
    const QString& selected() const { return selected_; }
    const QStringList& history() const { return history_; }
    int hpos() const { return hpos_; }

    // Shows `path` (a leading "~" means the home directory, relative paths start at the
    // working directory); does nothing when it is no existing directory.
    void set_path(const QString& path, bool add_to_history = true);
    void refresh_pdfs();
    void quick_open(QListWidgetItem* item);
    void open_unc();
    void tree_open(const QModelIndex& index);
    void go_back();
    void go_up();
    void accept_folder();

  protected:
    // In the tree, Return opens the folder the user marked and Backspace goes up, as in
    // the desktop's own file dialogs; in the path field it opens the folder typed.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Return presses the button that has the focus; elsewhere it accepts the folder
    // judged, when it holds PDFs.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QWidget* build_quick_access_pane();
    QWidget* build_folder_tree();
    QWidget* build_pdf_pane();
    void populate_quick_access();
    void add_quick(const QString& label, const QString& path, QStyle::StandardPixmap icon);
    QListWidgetItem* quick_item(const QIcon& icon, const QString& label);
    QModelIndex first_sub_folder() const;
    // Marks a folder in the tree on the dialog's behalf, not as the user's choice.
    void mark_in_tree(const QModelIndex& index);
    // The folder the user marked in the tree, "" when the mark is the dialog's own.
    QString marked_folder() const;
    // What the PDF list shows and "Ordner auswählen" takes: the folder the user marked,
    // or else the one shown.
    QString judged_folder() const;

    QString selected_;
    QStringList history_;
    int hpos_ = -1;
    // The user moved the tree's mark since the folder was shown: Return opens that folder.
    bool user_marked = false;

    QPushButton* back_button = nullptr;
    QPushButton* up_button = nullptr;
    QLineEdit* path_field = nullptr;
    QListWidget* quick_list = nullptr;
    QFileSystemModel* folder_model = nullptr;
    QTreeView* folder_tree = nullptr;
    QTableWidget* pdf_table = nullptr;
    QLabel* info_label = nullptr;
    QPushButton* accept_button = nullptr;
};

} // namespace lumarek
