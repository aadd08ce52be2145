/*
 * Builds small widgets the dialogs share and keeps scroll pages in charge of the wheel.
 * scrollPageTakesWheel marks a page with a dynamic property and attaches one PageWheel to it.
 * PageWheel filters events for the whole application and reacts only to the page's drop-downs,
 * sliders and spin boxes. As they are polished it lowers their wheel focus. While one of them
 * lacks focus, it sends that control's wheel events to the page's vertical scroll bar. The
 * remaining functions are independent factories that return widgets with the given parent.
 */
#include "ui/common/dialog_parts.h"

#include "ui/common/theme.h"
#include "ui/common/ui_text.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace corvane {

namespace {

// True for the controls whose value a wheel turn would change: drop-downs, sliders and spin boxes.
bool holdsAValue(const QWidget *widget)
{
    // A scroll bar is a slider too, but scrolling is what it is for.
    if (qobject_cast<const QScrollBar *>(widget))
        return false;
    return qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSlider *>(widget)
        || qobject_cast<const QAbstractSpinBox *>(widget);
}

// A child of the page, so the filter goes away with the page. It is installed on the application
// rather than on each child, so it also sees controls added to the page later.
class PageWheel : public QObject {
    Q_OBJECT

public:
    explicit PageWheel(QAbstractScrollArea *page)
        : QObject(page)
        , m_page(page)
    {
        qApp->installEventFilter(this);
        // Controls already polished (a size asked for while the page was
        // built) see no Polish event any more.
        for (QWidget *widget : page->findChildren<QWidget *>())
            takeWheelFocus(widget);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // Every event in the application passes through here, so anything other than a polish or a
        // wheel event leaves at once.
        if (type != QEvent::Polish && type != QEvent::Wheel)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        // isAncestorOf limits the filter to controls anywhere inside this page, nested containers
        // included.
        if (!widget || !holdsAValue(widget) || !m_page->isAncestorOf(widget))
            return false;
        if (type == QEvent::Polish) {
            takeWheelFocus(widget);
            return false;
        }
        // A control that has the focus keeps its wheel, so a value the user clicked into can still
        // be turned.
        if (widget->hasFocus())
            return false;
        // The wheel event is delivered to the page's scroll bar and consumed, so the control never
        // changes its value.
        QCoreApplication::sendEvent(m_page->verticalScrollBar(), event);
        return true;
    }

private:
    // Qt hands the focus over before anyone sees the wheel event: the wheel
    // must not focus a control in the first place.
    static void takeWheelFocus(QWidget *widget)
    {
        // Only wheel focus is lowered to strong focus; controls with any other policy keep theirs.
        if (holdsAValue(widget) && widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
    }

    // The filter is a child of the page, so the page outlives this pointer.
    QAbstractScrollArea *m_page;
};

} // namespace

PreferredSizeFrame::PreferredSizeFrame(QSize size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The minimum is the preferred size capped at 320×200: a request for 800×600 can shrink to
    // 320×200, while 250×150 stays at 250×150.
    setMinimumSize(std::min(size.width(), 320), std::min(size.height(), 200));
}

QLabel *selectableLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text, so any markup in the text is shown literally.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

QLabel *boldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QScrollArea *verticalScrollArea(QWidget *inner, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    // A resizable widget follows the area's width. With horizontal scrolling off, the content
    // wraps instead of scrolling sideways.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(inner);
    // The dialog's own background shows through.
    area->viewport()->setAutoFillBackground(false);
    inner->setAutoFillBackground(false);
    scrollPageTakesWheel(area);
    return area;
}

void scrollPageTakesWheel(QAbstractScrollArea *page)
{
    // The dynamic property marks pages already handled, so a second call does not add a second
    // filter. A null page is ignored.
    static const char *const kGuarded = "corvanePageTakesWheel";
    if (!page || page->property(kGuarded).toBool())
        return;
    page->setProperty(kGuarded, true);
    new PageWheel(page);
}

QPushButton *contentButton(const QString &text, const char *objectName, const char *variant, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(objectName));
    button->setAccessibleName(text);
    // With auto-default off, pressing Enter in the dialog does not press this button.
    button->setAutoDefault(false);
    setButtonVariant(button, variant);
    return button;
}

QProgressBar *thinProgressBar(const char *objectName, QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QLatin1String(objectName));
    // A 0..0 range makes Qt draw a busy bar with no progress value.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    return bar;
}

QString closeText()
{
    return uiText(QStringLiteral("close"));
}

QWidget *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // The line is drawn in the palette's Mid colour.
    line->setForegroundRole(QPalette::Mid);
    return line;
}

QLineEdit *labelledLineEdit(const QString &label, const char *objectName, QVBoxLayout *layout, QWidget *parent)
{
    auto *caption = new QLabel(label, parent);
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(objectName));
    field->setAccessibleName(label);
    // The buddy lets a mnemonic in the caption move the focus to the field.
    caption->setBuddy(field);
    layout->addWidget(caption);
    layout->addWidget(field);
    return field;
}

} // namespace corvane

#include "dialog_parts.moc"
