#pragma once
// The look shared by the station's screens: its colours, fonts, the square
// option buttons and the virtual tab buttons. Every colour the station gives a
// control, fixed or shown while it runs, goes into the control's own style
// sheet, which the window's button look cannot override and which the style
// draws under every platform style.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QScrollBar;
class QWidget;

namespace Lumedra {

inline const QColor kScreenBack{170, 200, 200};
inline const QColor kTabStripBack{64, 128, 128};
inline const QColor kLightCyan{224, 255, 255};
inline const QColor kNavy{0, 0, 128};
inline const QColor kCaptionBlue{0, 0, 192};
// The platform's inactive-caption gradient colour behind the main commands.
inline const QColor kCommandBack{215, 228, 242};
inline const QColor kDeviceBack{200, 255, 200};
inline const QColor kDevice2Back{150, 200, 200};
// Judgement colours of the estimate: A, B and C.
inline const QColor kJudgeA{0, 221, 0};
inline const QColor kJudgeB{240, 240, 0};
inline const QColor kJudgeC{255, 85, 85};
// The judgement before the first result: no colour of a judgement.
inline const QColor kJudgeNone{200, 200, 200};
// A chart toggle that is on.
inline const QColor kToggleOn{255, 255, 192};
// The estimate displays: light grey on black.
inline const QColor kEstimateText{224, 224, 224};
inline const QColor kEstimateBack{0, 0, 0};
// Plain black text of labels and buttons on the screens' own backgrounds.
inline const QColor kPlainText{0, 0, 0};
// Text on a dark caption bar.
inline const QColor kCaptionText{255, 255, 255};
inline const QColor kTitleBack{255, 255, 200};
// A reference or axis file read well.
inline const QColor kReadGood{144, 238, 144};
// A file that could not be read, and the settings entries while a reference
// spectrum is missing.
inline const QColor kAlarmRed{255, 0, 0};
// The barcode field while it holds the focus, and without it.
inline const QColor kFieldFocused{173, 216, 230};
inline const QColor kFieldBack{255, 255, 255};
// The frame of a screen that draws its own.
inline const QColor kFrameBorder{64, 64, 64};

// Marks of the square option buttons: a check for an option that is on, the
// ideographic space for one that is off, and a full-width square for the
// chosen one of a pair.
inline const QString kOptionOn = QStringLiteral("レ");
inline const QString kOptionOff{QChar(0x3000)};
inline const QString kOptionChosen = QStringLiteral("■");

inline QString optionMark(bool on) { return on ? kOptionOn : kOptionOff; }

// The station's buttons: one flat bordered face drawn from a style sheet on
// the main window, which its screens and message boxes inherit. A button
// given its own background (pale yellow, light cyan, transparent) shows it
// over the same border, the container's colour showing through when
// transparent. Group boxes carry their caption on the frame line.
void applyButtonLook(QWidget* window);
// The main commands (measure, save, connection check) on the platform's
// inactive-caption gradient colour.
void markCommandButton(QPushButton* b);

// Background of a label, panel, window or button; transparent lets the
// container through. The control keeps its text colour and button face.
void setBackColor(QWidget* w, const QColor& c);
// Text colour of a control and of what it holds, unless they have their own.
// The control keeps its background and button face.
void setForeColor(QWidget* w, const QColor& c);
// The platform's colours of plain controls.
QColor systemControlColor();
QColor systemControlTextColor();

// A label whose text, where longer than the label is wide, shows with its
// middle left out, so a path keeps its start and its file name; the text
// itself stays whole. Marks the label with the property "elides".
void elideWhenLonger(QLabel* label);

// The alert line of a working screen (StationAlerts) inside `parent`: white
// bold type on red, centred, hidden while there is nothing to say; its text
// elided in the middle where the room is short.
void styleAlert(QLabel* label, QWidget* parent, double pointSize);

// Bounds of the screen that holds the window, taskbar area included.
QRect screenBounds(const QWidget* w);
// Gives the window the whole screen, also without a window manager.
void coverScreen(QWidget* window);

// The station's interface font (Japanese-capable) at a point size.
QFont screenFont(double pointSize, bool bold = false);

// Flat square option button: white, dark-grey 2-pixel border, pale cyan
// under the mouse and pale blue while pressed.
void styleSquareButton(QPushButton* b);

// A button face in one flat colour (tabs, selection buttons) with a thin
// border, the colours then changing through setBackColor and setForeColor.
void setButtonFace(QPushButton* b, const QColor& back, const QColor& text);

// A scroll bar whose handle stands out from its track: the strip's dark teal
// on a pale track. The platform's bar draws its handle nearly in the track's
// grey. The thickness in the window's units.
void styleScrollBar(QScrollBar* bar, int thickness);

// A virtual tab's colours. The chosen tab: light cyan with the control text,
// red while the tab warns. The others let the strip's dark teal through, on
// which dark or red text does not read: white text, on red while the tab warns.
void setTabFace(QPushButton* tab, bool chosen);
// Whether the tab warns (a reference spectrum missing); its face follows.
void setTabWarning(QPushButton* tab, bool warns, bool chosen);

}  // namespace Lumedra
