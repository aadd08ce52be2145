#pragma once

// A dialog reused inside a tool window. Embedded, the dialog's frame (its
// title, its action row, a fixed-size box around the content) is dropped and
// its content fills the window with an 8-pixel inset, followed by an
// optional extra button; where the window is too low for the content, the
// column keeps a usable height and scrolls.

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QScrollArea;
class QVBoxLayout;

namespace corvane {

class ToolSurface : public QWidget {
    Q_OBJECT

public:
    static constexpr int kInset = 8;

    // Takes over `dialog` (a KeyboardDialog, another dialog, or a plain
    // widget) and `extra`.
    ToolSurface(QWidget *dialog, bool embedded, QAbstractButton *extra = nullptr, QWidget *parent = nullptr);

    bool embedded() const { return m_embedded; }
    // What is shown: the dialog's content when embedded, else the dialog.
    QWidget *content() const { return m_content; }
    // The least height the column keeps before it scrolls: 340 × the text
    // scale, the scale taken within 1 to 2.
    static int minimumColumnHeight();
    bool scrolling() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateScrolling();

    bool m_embedded;
    QPointer<QWidget> m_content;
    QWidget *m_column = nullptr;
    QScrollArea *m_scroll = nullptr;
};

} // namespace corvane
