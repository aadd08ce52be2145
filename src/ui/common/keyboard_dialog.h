#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <type_traits>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QHBoxLayout;

namespace corvane {

// The frame of the application's dialogs, usable from the keyboard alone:
// Escape closes (unless a running action holds the dialog open), Enter
// presses the focused button or else the last action, Left/Right move
// between buttons. Keys typed into a text field stay with the field, and so
// do the keys of a widget whose property "ownsEnterKey" is true.
class KeyboardDialog : public QDialog {
    Q_OBJECT

public:
    explicit KeyboardDialog(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setIcon(const QIcon &icon);
    // The dialog takes ownership of `content`.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    // Adds a button to the action row; variant is "text", "filled",
    // "outlined" or "tonal". Nothing happens on press unless `onPress` is
    // given (use accept()/reject()/done() inside it to close).
    QPushButton *addAction(
        const QString &text, const char *variant, std::function<void()> onPress, bool initialFocus = false);
    const QList<QPushButton *> &actions() const { return m_actions; }

    // While the guard returns false, Escape and the window's close button
    // leave the dialog open.
    void setCloseGuard(std::function<bool()> canClose) { m_canClose = std::move(canClose); }

    void reject() override;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKey(QKeyEvent *event);
    // Grows the dialog to the height its content needs at its width (a
    // wrapped sentence takes more lines), up to the screen.
    void growToContent();
    QPushButton *initialFocusButton() const;

    QLabel *m_icon;
    QLabel *m_title;
    QVBoxLayout *m_body;
    QHBoxLayout *m_actionRow;
    QWidget *m_content = nullptr;
    QList<QPushButton *> m_actions;
    QPushButton *m_requestedFocus = nullptr;
    std::function<bool()> m_canClose;
    bool m_focusPlaced = false;
};

// Shows `dialog` window-modally without a nested event loop and completes
// with its result code, or "rejected" when the dialog is destroyed first
// (its window closed). The dialog is deleted afterwards.
QCoro::Task<int> showDialog(QPointer<QDialog> dialog);

// Opens `dialog` the same way without waiting for it; the pointer turns null
// once the dialog is gone.
template <typename T> QPointer<T> openDialog(T *dialog)
{
    QPointer<T> handle(dialog);
    showDialog(QPointer<QDialog>(dialog));
    return handle;
}

// Shows `dialog` like showDialog and completes with what `read` takes from
// it once it is accepted (read before the dialog is deleted); with an empty
// answer when it closes any other way. `read` returns a std::optional.
template <typename Dialog, typename Read>
auto showForAnswer(Dialog *dialog, Read read) -> QCoro::Task<std::invoke_result_t<Read, const Dialog &>>
{
    using Answer = std::invoke_result_t<Read, const Dialog &>;
    auto answer = std::make_shared<Answer>();
    QObject::connect(dialog, &QDialog::accepted, dialog, [dialog, answer, read] { *answer = read(*dialog); });
    co_await showDialog(QPointer<QDialog>(dialog));
    co_return std::move(*answer);
}

} // namespace corvane
