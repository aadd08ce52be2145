#pragma once

// Small pieces the dialogs share: a frame that asks for a size without
// fixing it, and helpers for the labels, buttons and scroll areas dialogs
// are made of.

#include <QLabel>
#include <QSize>
#include <QWidget>

class QAbstractScrollArea;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace corvane {

// A container that asks for `size` (the dialog opens at that size) but can
// still be resized smaller on small screens.
class PreferredSizeFrame : public QWidget {
    Q_OBJECT

public:
    explicit PreferredSizeFrame(QSize size, QWidget *parent = nullptr);
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

// The content width of every confirmation (revert, reset, stash): one rule,
// so a short question is not squeezed into a narrow box.
inline constexpr int kConfirmationContentWidth = 480;

// A word-wrapped label whose text can be selected and copied.
QLabel *selectableLabel(const QString &text, QWidget *parent = nullptr);
// A bold label.
QLabel *boldLabel(const QString &text, QWidget *parent = nullptr);
// A frameless vertical scroll area around `inner`, which it takes over.
// It scrolls under the wheel as a page does (see scrollPageTakesWheel).
QScrollArea *verticalScrollArea(QWidget *inner, QWidget *parent = nullptr);
// Inside `page`, a drop-down, slider or spin box that does not have the
// keyboard focus lets the wheel scroll the page instead of changing its
// value, and the wheel no longer gives it the focus: a user scrolling a long
// page must not change a setting the pointer happens to pass over.
void scrollPageTakesWheel(QAbstractScrollArea *page);
// A button inside a dialog's content (not one of its actions): named for
// screen readers, styled by `variant`, never the dialog's default button.
QPushButton *contentButton(const QString &text, const char *objectName, const char *variant, QWidget *parent);
// A thin, indeterminate progress bar shown while a dialog works.
QProgressBar *thinProgressBar(const char *objectName, QWidget *parent);
// "Close", for the one button of information dialogs.
QString closeText();
// A thin horizontal line.
QWidget *divider(QWidget *parent = nullptr);
// A caption above a line edit, both added to `layout`; the caption names the
// field for screen readers.
QLineEdit *labelledLineEdit(const QString &label, const char *objectName, QVBoxLayout *layout, QWidget *parent);

} // namespace corvane
