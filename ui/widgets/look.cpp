/*
 * Holds the window's look as constant text: a general style sheet, a second one for states and
 * menus, and the base font. Rules find their controls by class, object name or property, so
 * renaming an object silently drops its styling. A sheet set on a window outranks the
 * application's, which lets the second one correct the first without repeating it.
 */
#include "ui/widgets/look.h"

namespace lumarek {

// Among rules of equal weight the later one wins, so their order matters: a pressed button is
// usually hovered too and shows the pressed colour because that rule comes after the hover rule.
// An object name outweighs a state, so `QPushButton:disabled` does not grey an accent button;
// state_style_sheet() has a rule for that. Selectors on `lead` are matched when the widget is
// polished, so a later change of the property needs the style applied again. The spin boxes get
// colours only; step_control() frames their line edit.
QString style_sheet() {
    return QStringLiteral(
        "QMainWindow,QDialog,QWidget{background:#f3f3f3;color:#1f1f1f}\n"
        "QLabel#title{font-size:22px;font-weight:600}\n"
        "QLabel#sectionTitle{font-size:14px;font-weight:600}\n"
        "QLabel#muted{color:#606060}\n"
        "QGroupBox{font-weight:600;border:1px solid #d6d6d6;border-radius:7px;margin-top:12px;"
        "padding-top:12px;background:#fafafa}\n"
        "QGroupBox::title{subcontrol-origin:margin;left:10px;padding:0 5px}\n"
        "QLineEdit,QComboBox,QListWidget,QTableWidget,QTreeView{background:white;border:1px solid "
        "#c9c9c9;border-radius:4px;padding:5px;selection-background-color:#cce8ff;selection-color:"
        "#111}\n"
        "QSpinBox,QDoubleSpinBox{background-color:white;color:#1f1f1f;selection-background-color:"
        "#cce8ff;selection-color:#111}\n"
        "QPushButton{background:#fbfbfb;border:1px solid #c7c7c7;border-radius:4px;padding:7px "
        "14px}\n"
        "QPushButton:hover{background:#f0f0f0}\n"
        "QPushButton:pressed{background:#e5e5e5}\n"
        "QPushButton:disabled{color:#999;background:#f2f2f2}\n"
        "QPushButton#accent{background:#0067c0;color:white;border-color:#005a9e;font-weight:600}\n"
        "QPushButton#accent:hover{background:#1975c5}\n"
        // "Abbrechen" stands in the status line's row, which stays as low as the text.
        "QPushButton#stop_run{padding:1px 12px}\n"
        // The button of the step to take first wears the accent; "PDFs erstellen" gives it
        // up while no folder is chosen.
        "QPushButton#accent[lead=\"false\"]{background:#fbfbfb;color:#1f1f1f;border-color:"
        "#c7c7c7;font-weight:normal}\n"
        "QPushButton#accent[lead=\"false\"]:hover{background:#f0f0f0}\n"
        "QPushButton[lead=\"true\"]{background:#0067c0;color:white;border-color:#005a9e;"
        "font-weight:600}\n"
        "QPushButton[lead=\"true\"]:hover{background:#1975c5}\n"
        "QPushButton#minusButton,QPushButton#plusButton{padding:0;border-radius:6px;font-size:"
        "17px;font-weight:600}\n"
        "QPushButton#minusButton{background:#f7f7f7;color:#404040;border:1px solid #bdbdbd}\n"
        "QPushButton#minusButton:hover{background:#e9e9e9;border-color:#929292}\n"
        "QPushButton#minusButton:pressed{background:#d8d8d8}\n"
        "QPushButton#plusButton{background:#e8f3fb;color:#005a9e;border:1px solid #7daed3}\n"
        "QPushButton#plusButton:hover{background:#d5eafb;border-color:#438bc1}\n"
        "QPushButton#plusButton:pressed{background:#bddcf3}\n"
        "QListWidget#quickAccess{background:#f3f3f3;border:0;padding:2px}\n"
        "QListWidget#quickAccess::item{padding:8px 6px;border-radius:4px}\n"
        "QListWidget#quickAccess::item:selected{background:#dbeaf7;color:#111}\n"
        "QListWidget#quickAccess::item:hover{background:#e8e8e8}\n"
        "QHeaderView::section{background:#f7f7f7;border:0;border-bottom:1px solid "
        "#ddd;padding:7px;text-align:left}\n"
        "QProgressBar{height:8px;border:0;background:#ddd;border-radius:4px}\n"
        "QProgressBar::chunk{background:#0067c0;border-radius:4px}");
}

// The accent button needs its own disabled rule here, as its blue comes from a rule with an object
// name. The read-only rule stands after the disabled one and weighs the same, so a line edit that
// is both gets the darker text and the dashed border.
QString state_style_sheet() {
    return QStringLiteral(
        "QPushButton#accent:disabled{background:#e4e4e4;color:#8a8a8a;border-color:#d0d0d0;"
        "font-weight:normal}\n"
        "QLineEdit:disabled,QComboBox:disabled,QListWidget:disabled{background:#ececec;color:"
        "#8a8a8a}\n"
        "QLineEdit[readOnly=\"true\"]{background:#ececec;color:#404040;border-style:dashed}\n"
        "QMenu{background:white;border:1px solid #b8b8b8;padding:4px 0}\n"
        "QMenu::item{padding:6px 28px 6px 20px}\n"
        "QMenu::item:selected{background:#dbeaf7;color:#111}\n"
        "QMenu::separator{height:1px;background:#dddddd;margin:4px 10px}");
}

// The size is in points and follows the screen's resolution, about 13 pixels at 96 dpi, whereas
// the titles and step buttons have fixed pixel sizes in the style sheet.
QFont app_font() {
    return QFont(QStringLiteral("Segoe UI"), 10);
}

} // namespace lumarek
