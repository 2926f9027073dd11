#include "ui/dialogs/folder_dialog.h"

#include "engine/rules/pdf_listing.h"
#include "ui/dialogs/drive_list.h"
#include "ui/dialogs/user_prompts.h"
#include "ui/widgets/look.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace lumarek {

namespace {

// "~" and "~/…" (or "~\…" on Windows); "~name" is left as it stands.
QString expand_home(const QString& path) {
    if (!path.startsWith(u'~'))
        return path;
    if (path.size() == 1)
        return QDir::homePath();
    if (path.at(1) == u'/' || path.at(1) == QDir::separator())
        return QDir::homePath() + path.mid(1);
    return path;
}

// Absolute, without "." and ".." or doubled separators, no trailing separator except at
// a root, in the platform's separators. QDir::cleanPath alone keeps a ".." that climbs
// above the root ("/.."), so the lexical normalisation of the standard library goes first.
QString normalised_path(const QString& path) {
    const std::filesystem::path absolute(QDir::current().absoluteFilePath(path).toStdU16String());
    const QString normal = QString::fromStdU16String(absolute.lexically_normal().u16string());
    return QDir::toNativeSeparators(QDir::cleanPath(normal));
}

bool same_folder(const QString& a, const QString& b) {
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(a).compare(QDir::toNativeSeparators(b), Qt::CaseInsensitive) ==
           0;
#else
    return a == b;
#endif
}

// A file that vanished or cannot be measured since the listing keeps its row with an
// empty size. Below a megabyte in whole kilobytes, rounded up as file managers do, so
// that a small file never reads as nothing.
QString size_text(const QFileInfo& file) {
    if (!file.exists())
        return {};
    constexpr qint64 kilobyte = 1024;
    constexpr qint64 megabyte = 1024 * kilobyte;
    if (file.size() < megabyte)
        return QString::number((file.size() + kilobyte - 1) / kilobyte) + QStringLiteral(" KB");
    return QString::number(double(file.size()) / megabyte, 'f', 1) + QStringLiteral(" MB");
}

// `marked` names the folder marked in the tree when it is not the one shown.
QString found_text(qsizetype count, const QString& marked) {
    const QString where = marked.isEmpty() ? QStringLiteral("in diesem Ordner")
                                           : QStringLiteral("in „%1“").arg(marked);
    if (count == 0)
        return QStringLiteral("Keine PDF-Dateien oder Bilder ") + where;
    return QStringLiteral("%1 PDF-Datei%2 %3 gefunden")
        .arg(count)
        .arg(count == 1 ? QString() : QStringLiteral("en"))
        .arg(marked.isEmpty() ? QString() : where)
        .simplified();
}

QPushButton* make_button(const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    // Return in the path field navigates; it must not also press a dialog button.
    button->setAutoDefault(false);
    return button;
}

QPushButton* make_icon_button(QStyle::StandardPixmap icon, const QString& accessible_name,
                              QWidget* parent) {
    auto* button = make_button(QString(), parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setFixedWidth(38);
    button->setAccessibleName(accessible_name);
    return button;
}

QLabel* make_section_title(const QString& text, QWidget* labelled, QWidget* parent) {
    auto* title = new QLabel(text, parent);
    title->setObjectName(QStringLiteral("sectionTitle"));
    title->setBuddy(labelled);
    return title;
}

} // namespace

FolderDialog::FolderDialog(QWidget* parent, const QString& initial) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Ordner auswählen"));
    resize(1100, 680);
    setStyleSheet(state_style_sheet());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(8);

    back_button = make_icon_button(QStyle::SP_ArrowBack, QStringLiteral("Zurück"), this);
    back_button->setObjectName(QStringLiteral("backButton"));
    up_button = make_icon_button(QStyle::SP_ArrowUp, QStringLiteral("Übergeordneter Ordner"), this);
    up_button->setObjectName(QStringLiteral("upButton"));
    path_field = new QLineEdit(this);
    path_field->setObjectName(QStringLiteral("pathField"));
    path_field->setAccessibleName(QStringLiteral("Ordnerpfad"));
    auto* top_row = new QHBoxLayout;
    top_row->addWidget(back_button);
    top_row->addWidget(up_button);
    top_row->addWidget(path_field, 1);
    outer->addLayout(top_row);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(build_quick_access_pane());
    splitter->addWidget(build_folder_tree());
    splitter->addWidget(build_pdf_pane());
    splitter->setSizes({210, 390, 500});
    outer->addWidget(splitter, 1);

    info_label = new QLabel(this);
    info_label->setObjectName(QStringLiteral("infoLabel"));
    auto* cancel_button = make_button(QStringLiteral("Abbrechen"), this);
    cancel_button->setObjectName(QStringLiteral("cancelButton"));
    accept_button = make_button(QStringLiteral("Ordner auswählen"), this);
    accept_button->setObjectName(QStringLiteral("accent"));
    auto* bottom_row = new QHBoxLayout;
    bottom_row->addWidget(info_label);
    bottom_row->addStretch();
    bottom_row->addWidget(cancel_button);
    bottom_row->addWidget(accept_button);
    outer->addLayout(bottom_row);

    connect(back_button, &QPushButton::clicked, this, &FolderDialog::go_back);
    connect(up_button, &QPushButton::clicked, this, &FolderDialog::go_up);
    // Return in the path field opens the folder typed and goes no further: it never
    // accepts the dialog.
    path_field->installEventFilter(this);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    connect(accept_button, &QPushButton::clicked, this, &FolderDialog::accept_folder);

    // The arrow keys move through the folders from the start.
    folder_tree->setFocus();

    const bool initial_is_folder = !initial.isEmpty() && QFileInfo(initial).isDir();
    set_path(initial_is_folder ? initial : QDir::homePath());
    if (selected_.isEmpty()) {
        // Not even the home directory exists: show the empty state.
        back_button->setEnabled(false);
        refresh_pdfs();
    }
}

QWidget* FolderDialog::build_quick_access_pane() {
    auto* pane = new QWidget(this);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(5);

    quick_list = new QListWidget(pane);
    quick_list->setObjectName(QStringLiteral("quickAccess"));
    quick_list->setAccessibleName(QStringLiteral("Schnellzugriff"));
    quick_list->setMaximumWidth(235);
    auto* network_button = make_button(QStringLiteral("Netzwerkpfad öffnen…"), pane);
    network_button->setObjectName(QStringLiteral("networkButton"));
    network_button->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));

    layout->addWidget(make_section_title(QStringLiteral("Schnellzugriff"), quick_list, pane));
    layout->addWidget(quick_list, 1);
    layout->addWidget(network_button);

    populate_quick_access();
    connect(quick_list, &QListWidget::itemClicked, this, &FolderDialog::quick_open);
    quick_list->installEventFilter(this);
    connect(network_button, &QPushButton::clicked, this, &FolderDialog::open_unc);
    return pane;
}

QWidget* FolderDialog::build_folder_tree() {
    folder_model = new QFileSystemModel(this);
    folder_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folder_model->setRootPath(QString());

    folder_tree = new QTreeView(this);
    folder_tree->setObjectName(QStringLiteral("folderTree"));
    folder_tree->setAccessibleName(QStringLiteral("Ordnerbaum"));
    folder_tree->setModel(folder_model);
    folder_tree->setHeaderHidden(true);
    folder_tree->setAnimated(false);
    folder_tree->setIndentation(18);
    folder_tree->setSortingEnabled(true);
    folder_tree->sortByColumn(0, Qt::AscendingOrder);
    for (int column = 1; column < folder_model->columnCount(); ++column)
        folder_tree->hideColumn(column);
    folder_tree->header()->setStretchLastSection(false);
    folder_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);

    connect(folder_tree, &QTreeView::doubleClicked, this, &FolderDialog::tree_open);
    // The folder the user marks is the one judged and taken, not only the one shown.
    connect(folder_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (user_marked)
            refresh_pdfs();
    });
    // A click on the folder the dialog marked makes it the user's.
    connect(folder_tree, &QTreeView::clicked, this, &FolderDialog::refresh_pdfs);
    folder_tree->installEventFilter(this);
    // Sub-folders are listed in the background: the first one is marked when they come.
    connect(folder_model, &QFileSystemModel::directoryLoaded, this, [this](const QString& path) {
        const QModelIndex root = folder_tree->rootIndex();
        if (folder_model->filePath(root) == path && !folder_tree->currentIndex().isValid())
            mark_in_tree(first_sub_folder());
    });
    folder_tree->viewport()->installEventFilter(this);
    return folder_tree;
}

QWidget* FolderDialog::build_pdf_pane() {
    auto* pane = new QWidget(this);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(8, 0, 0, 0);

    pdf_table = new QTableWidget(0, 2, pane);
    pdf_table->setObjectName(QStringLiteral("pdfTable"));
    pdf_table->setAccessibleName(QStringLiteral("PDF-Dateien in diesem Ordner"));
    pdf_table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Größe")});
    pdf_table->verticalHeader()->hide();
    pdf_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pdf_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    pdf_table->setShowGrid(false);
    // Tab leaves the table for the buttons instead of walking its cells.
    pdf_table->setTabKeyNavigation(false);
    pdf_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    pdf_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);

    layout->addWidget(
        make_section_title(QStringLiteral("PDF-Dateien in diesem Ordner"), pdf_table, pane));
    layout->addWidget(pdf_table, 1);
    return pane;
}

void FolderDialog::populate_quick_access() {
    const QDir home(QDir::homePath());
    add_quick(QStringLiteral("Desktop"), home.filePath(QStringLiteral("Desktop")),
              QStyle::SP_DesktopIcon);
    add_quick(QStringLiteral("Benutzerordner"), home.path(), QStyle::SP_DirHomeIcon);
    add_quick(QStringLiteral("Dokumente"), home.filePath(QStringLiteral("Documents")),
              QStyle::SP_DirIcon);
    add_quick(QStringLiteral("Downloads"), home.filePath(QStringLiteral("Downloads")),
              QStyle::SP_DirIcon);

    // A heading above the drives, on every platform.
    auto* heading = quick_item(QIcon(), QStringLiteral("Dieser PC"));
    heading->setFlags(Qt::NoItemFlags);

    for (const DriveEntry& drive : windows_drives()) {
        auto* item = quick_item(style()->standardIcon(drive_icon(drive)), drive.label);
        item->setData(Qt::UserRole, drive.root);
    }
}

// The style sheet pads each entry; without a height of its own that takes the padding
// in, the entries are laid over each other.
QListWidgetItem* FolderDialog::quick_item(const QIcon& icon, const QString& label) {
    auto* item = new QListWidgetItem(icon, label, quick_list);
    const int content =
        std::max(quick_list->fontMetrics().height(), quick_list->iconSize().height());
    item->setSizeHint(QSize(0, content + 2 * 8 + 2));
    return item;
}

void FolderDialog::add_quick(const QString& label, const QString& path,
                             QStyle::StandardPixmap icon) {
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return;
    auto* item = quick_item(style()->standardIcon(icon), label);
    item->setData(Qt::UserRole, QDir::toNativeSeparators(path));
}

void FolderDialog::set_path(const QString& path, bool add_to_history) {
    if (path.isEmpty())
        return;
    const QString folder = normalised_path(expand_home(path));
    if (!QFileInfo(folder).isDir())
        return;

    const QString previous = selected_;
    selected_ = folder;
    path_field->setText(folder);
    const QModelIndex root = folder_model->index(QDir::fromNativeSeparators(folder));
    folder_tree->setRootIndex(root);
    // As in the desktop's file dialogs, the folder just left stays marked after going up;
    // otherwise the first sub-folder is, once it is listed.
    const QModelIndex left = folder_model->index(QDir::fromNativeSeparators(previous));
    mark_in_tree(left.isValid() && left.parent() == root ? left : folder_model->index(0, 0, root));

    if (add_to_history) {
        history_ = history_.mid(0, hpos_ + 1);
        history_.push_back(folder);
        hpos_ = int(history_.size()) - 1;
    }
    back_button->setEnabled(hpos_ > 0);
    refresh_pdfs();
}

// First as the tree shows them, which may not yet be the model's order while it sorts.
QModelIndex FolderDialog::first_sub_folder() const {
    const QModelIndex root = folder_tree->rootIndex();
    QModelIndex first;
    for (int row = 0; row < folder_model->rowCount(root); ++row) {
        const QModelIndex candidate = folder_model->index(row, 0, root);
        if (!first.isValid() ||
            QString::compare(folder_model->fileName(candidate), folder_model->fileName(first),
                             Qt::CaseInsensitive) < 0)
            first = candidate;
    }
    return first;
}

void FolderDialog::mark_in_tree(const QModelIndex& index) {
    user_marked = false;
    folder_tree->setCurrentIndex(index);
}

QString FolderDialog::marked_folder() const {
    if (!user_marked || !folder_tree->currentIndex().isValid())
        return {};
    const QString path =
        QDir::toNativeSeparators(folder_model->filePath(folder_tree->currentIndex()));
    return QFileInfo(path).isDir() ? path : QString();
}

QString FolderDialog::judged_folder() const {
    const QString marked = marked_folder();
    return marked.isEmpty() ? selected_ : marked;
}

bool FolderDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == path_field && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            set_path(path_field->text());
            return true;
        }
    }
    // A place is opened by Space or a click: Return reached it by Tab on the way to
    // accepting the folder, and accepts it as everywhere else.
    if (watched == quick_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space && quick_list->currentItem()) {
            quick_open(quick_list->currentItem());
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (accept_button->isEnabled())
                accept_folder();
            return true;
        }
    }
    if (folder_tree && watched == folder_tree->viewport() &&
        event->type() == QEvent::MouseButtonPress)
        user_marked = true;
    if (watched == folder_tree && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The mark the dialog set itself is no choice: Return then takes the folder
            // shown, as it does outside the tree.
            if (user_marked && folder_tree->currentIndex().isValid())
                tree_open(folder_tree->currentIndex());
            else if (accept_button->isEnabled())
                accept_folder();
            return true;
        }
        if (key->key() == Qt::Key_Backspace) {
            go_up();
            return true;
        }
        // Any other key in the tree may move the mark: then it is the user's.
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab &&
            key->key() != Qt::Key_Escape)
            user_marked = true;
    }
    return QDialog::eventFilter(watched, event);
}

void FolderDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (auto* pressed = qobject_cast<QPushButton*>(focusWidget()))
        pressed->click();
    else if (accept_button->isEnabled())
        accept_folder();
}

void FolderDialog::refresh_pdfs() {
    const QString judged = judged_folder();
    QStringList names;
    if (!judged.isEmpty()) {
        try {
            names = list_source_names(judged);
        } catch (const std::runtime_error&) {
            // A folder that cannot be read (or has gone) simply holds no PDFs here.
            names.clear();
        }
    }

    // Filled once per navigation with updates off, so large folders stay quick.
    pdf_table->setUpdatesEnabled(false);
    pdf_table->setRowCount(0);
    pdf_table->setRowCount(int(names.size()));
    const QDir folder(judged);
    for (int row = 0; row < names.size(); ++row) {
        const QString& name = names.at(row);
        pdf_table->setItem(row, 0, new QTableWidgetItem(name));
        pdf_table->setItem(row, 1,
                           new QTableWidgetItem(size_text(QFileInfo(folder.filePath(name)))));
    }
    pdf_table->setUpdatesEnabled(true);

    info_label->setText(
        found_text(names.size(), judged == selected_ ? QString() : QDir(judged).dirName()));
    accept_button->setEnabled(!names.isEmpty());
}

void FolderDialog::quick_open(QListWidgetItem* item) {
    if (!item)
        return;
    const QString path = item->data(Qt::UserRole).toString();
    if (!path.isEmpty())
        set_path(path);
}

void FolderDialog::open_unc() {
    QString answer;
    if (!prompts().get_text(this, QStringLiteral("Netzwerkpfad öffnen"),
                            QStringLiteral("Netzwerkpfad (z. B. \\\\server\\freigabe):"), QString(),
                            answer))
        return;
    QString path = answer.trimmed();
    if (path.isEmpty())
        return;
    qsizetype first = 0;
    qsizetype end = path.size();
    while (first < end && path.at(first) == u'"')
        ++first;
    while (end > first && path.at(end - 1) == u'"')
        --end;
    path = path.sliced(first, end - first);

    if (!path.isEmpty() && QFileInfo(path).isDir())
        set_path(path);
    else
        prompts().warning(this, QStringLiteral("Netzwerkpfad"),
                          QStringLiteral("Der Netzwerkpfad konnte nicht geöffnet werden."));
}

void FolderDialog::tree_open(const QModelIndex& index) {
    const QString path = folder_model->filePath(index);
    if (!path.isEmpty() && QFileInfo(path).isDir())
        set_path(path);
}

void FolderDialog::go_back() {
    if (hpos_ <= 0)
        return;
    --hpos_;
    set_path(history_.at(hpos_), false);
    // When that folder has gone the view stays; the button still has to match hpos.
    back_button->setEnabled(hpos_ > 0);
}

void FolderDialog::go_up() {
    // QDir("") would mean the working directory: with no folder shown there is no parent.
    if (selected_.isEmpty())
        return;
    QDir dir(selected_);
    if (!dir.cdUp())
        return;
    const QString parent = dir.absolutePath();
    if (parent.isEmpty() || same_folder(parent, selected_))
        return;
    set_path(parent);
}

void FolderDialog::accept_folder() {
    if (selected_.isEmpty())
        return;
    selected_ = judged_folder();
    accept();
}

} // namespace lumarek
