#pragma once

// Small pieces the dialogs share: a one-line label that ends in an
// ellipsis, a frame that asks for a size without fixing it, a busy spinner,
// and helpers for the labels and scroll areas dialogs are made of.

#include <QLabel>
#include <QSize>
#include <QWidget>

class QPushButton;
class QScrollArea;
class QVariantAnimation;

namespace corvane {

// One line of text, cut with an ellipsis when too narrow; the full text is
// the tooltip and the accessible name.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(const QString &text = {}, QWidget *parent = nullptr);
    void setFullText(const QString &text);
    const QString &fullText() const { return m_full; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateElided();
    QString m_full;
};

// A container that asks for `size` (the dialog opens at that size) but can
// still be resized smaller on small screens.
class PreferredSizeFrame : public QWidget {
public:
    explicit PreferredSizeFrame(QSize size, QWidget *parent = nullptr);
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

// An indeterminate circular progress indicator.
class BusySpinner : public QWidget {
public:
    explicit BusySpinner(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *m_turn;
};

// A word-wrapped label whose text can be selected and copied.
QLabel *selectableLabel(const QString &text, QWidget *parent = nullptr);
// A bold label.
QLabel *boldLabel(const QString &text, QWidget *parent = nullptr);
// A frameless vertical scroll area around `inner`, which it takes over.
QScrollArea *verticalScrollArea(QWidget *inner, QWidget *parent = nullptr);
// A button inside a dialog's content (not one of its actions): named for
// screen readers, styled by `variant`, never the dialog's default button.
QPushButton *contentButton(const QString &text, const char *objectName, const char *variant, QWidget *parent);
// "Close", for the one button of information dialogs.
QString closeText();
// A thin horizontal line.
QWidget *divider(QWidget *parent = nullptr);

} // namespace corvane
