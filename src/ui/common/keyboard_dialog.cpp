#include "ui/common/keyboard_dialog.h"

#include "ui/common/theme.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

#include <coroutine>

namespace corvane {

namespace {

bool isTextField(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        // A widget that acts on Enter itself (a list whose rows open) keeps
        // its keys like a text field does.
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w) || w->property("ownsEnterKey").toBool())
            return true;
        if (auto *edit = qobject_cast<QTextEdit *>(w))
            return !edit->isReadOnly() || (edit->textInteractionFlags() & Qt::TextEditable);
        if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
            return !plain->isReadOnly();
        if (auto *combo = qobject_cast<QComboBox *>(w))
            return combo->isEditable();
    }
    return false;
}

QPushButton *enclosingButton(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *button = qobject_cast<QPushButton *>(w))
            return button;
    return nullptr;
}

} // namespace

KeyboardDialog::KeyboardDialog(QWidget *parent)
    : QDialog(parent)
{
    setModal(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 20);
    outer->setSpacing(16);
    m_icon = new QLabel(this);
    m_icon->setAlignment(Qt::AlignCenter);
    m_icon->hide();
    outer->addWidget(m_icon);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("dialog-title"));
    m_title->setWordWrap(true);
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    m_title->setFont(titleFont);
    m_title->hide();
    outer->addWidget(m_title);
    m_body = new QVBoxLayout;
    outer->addLayout(m_body, 1);
    m_actionRow = new QHBoxLayout;
    m_actionRow->addStretch(1);
    m_actionRow->setSpacing(8);
    outer->addLayout(m_actionRow);
    // Keys reach the dialog's children first; watch them all while shown.
    qApp->installEventFilter(this);
}

void KeyboardDialog::setTitle(const QString &title)
{
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
    setWindowTitle(title);
}

void KeyboardDialog::setIcon(const QIcon &icon)
{
    m_icon->setPixmap(icon.pixmap(32, 32));
    m_icon->setVisible(!icon.isNull());
}

void KeyboardDialog::setContent(QWidget *content)
{
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    if (content)
        m_body->addWidget(content, 1);
}

QPushButton *KeyboardDialog::addAction(
    const QString &text, const char *variant, std::function<void()> onPress, bool initialFocus)
{
    auto *button = new QPushButton(text, this);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setAccessibleName(text);
    setButtonVariant(button, variant);
    if (onPress)
        connect(button, &QPushButton::clicked, this, [onPress = std::move(onPress)] { onPress(); });
    m_actionRow->addWidget(button);
    m_actions.append(button);
    if (initialFocus)
        m_requestedFocus = button;
    return button;
}

QPushButton *KeyboardDialog::initialFocusButton() const
{
    if (m_requestedFocus)
        return m_requestedFocus;
    for (auto it = m_actions.crbegin(); it != m_actions.crend(); ++it)
        if ((*it)->isEnabled() && (*it)->property("variant").toString() == QLatin1String("text"))
            return *it;
    return nullptr;
}

bool KeyboardDialog::event(QEvent *event)
{
    const bool handled = QDialog::event(event);
    // Once the layout has taken in a change (a longer text, a shown
    // warning), the dialog takes the height it now needs.
    if (event->type() == QEvent::LayoutRequest && isVisible())
        growToContent();
    return handled;
}

void KeyboardDialog::growToContent()
{
    QLayout *outer = layout();
    if (!outer)
        return;
    int wanted = outer->hasHeightForWidth() ? outer->totalHeightForWidth(width()) : outer->totalSizeHint().height();
    if (const QScreen *shown = screen())
        wanted = std::min(wanted, shown->availableGeometry().height() * 9 / 10);
    if (wanted > height())
        resize(width(), wanted);
}

void KeyboardDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    growToContent();
    if (m_focusPlaced)
        return;
    m_focusPlaced = true;
    // A field of the content that asked for focus keeps it.
    if (QWidget *field = focusWidget(); field && isTextField(field))
        return;
    if (QPushButton *button = initialFocusButton())
        button->setFocus(Qt::OtherFocusReason);
}

void KeyboardDialog::reject()
{
    if (m_canClose && !m_canClose())
        return;
    QDialog::reject();
}

void KeyboardDialog::closeEvent(QCloseEvent *event)
{
    if (m_canClose && !m_canClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void KeyboardDialog::keyPressEvent(QKeyEvent *event)
{
    // An Enter that reaches the dialog itself was passed on by a text field
    // (a line edit hands it on after returnPressed). QDialog would press its
    // default button, which can be any plain button of the content (the
    // first one in the focus chain becomes it when the dialog opens). The
    // field keeps Enter; the frame presses buttons only in handleKey.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool KeyboardDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !isVisible())
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || (widget != this && !isAncestorOf(widget)) || widget->window() != this)
        return false;
    return handleKey(static_cast<QKeyEvent *>(event));
}

bool KeyboardDialog::handleKey(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    QWidget *focused = QApplication::focusWidget();
    if (focused && isTextField(focused))
        return false;
    QPushButton *button = enclosingButton(focused);
    if (button && button->window() != this)
        button = nullptr;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        QPushButton *target = button ? button : (m_actions.isEmpty() ? nullptr : m_actions.last());
        if (target && target->isEnabled())
            target->click();
        return true;
    }
    if (button && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        focusNextPrevChild(key == Qt::Key_Right);
        return true;
    }
    return false;
}

namespace {

// Completes with the dialog's result, or with "rejected" when the dialog is
// destroyed first (its parent window closed): the awaiting flow then ends
// instead of waiting forever.
struct DialogEnd {
    int result = QDialog::Rejected;
    bool destroyed = false;
};

// Reports through await_resume only: the awaiter may be a copy of the
// object the flow holds.
class DialogOutcome {
public:
    explicit DialogOutcome(QDialog *dialog)
        : m_dialog(dialog)
    {
    }

    bool await_ready() const noexcept { return !m_dialog; }

    void await_suspend(std::coroutine_handle<> waiter)
    {
        m_finished = QObject::connect(m_dialog, &QDialog::finished, m_dialog, [this, waiter](int result) {
            disconnectAll();
            m_result = result;
            waiter.resume();
        });
        // The dialog is half destroyed here: the flow resumes with
        // "rejected" and must not touch it (callers look at a dialog only
        // after an accepted result).
        m_destroyed = QObject::connect(m_dialog, &QObject::destroyed, [this, waiter] {
            disconnectAll();
            m_gone = true;
            waiter.resume();
        });
    }

    DialogEnd await_resume() const noexcept { return {m_result, m_gone}; }

private:
    void disconnectAll()
    {
        QObject::disconnect(m_finished);
        QObject::disconnect(m_destroyed);
    }

    QPointer<QDialog> m_dialog;
    QMetaObject::Connection m_finished;
    QMetaObject::Connection m_destroyed;
    int m_result = QDialog::Rejected;
    bool m_gone = false;
};

} // namespace

QCoro::Task<int> showDialog(QPointer<QDialog> dialog)
{
    if (!dialog)
        co_return QDialog::Rejected;
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->open();
    DialogOutcome outcome(dialog.data());
    const DialogEnd end = co_await outcome;
    // A destroyed dialog is still mid-destructor here; even testing the
    // pointer would cast an object that is no longer a QDialog.
    if (!end.destroyed && dialog)
        dialog->deleteLater();
    co_return end.result;
}

} // namespace corvane
