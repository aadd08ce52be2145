/*
 * Widgets shared by the creation, clone and project search forms. `FittedScrollArea` wraps a form
 * at a fixed width and asks for as much height as the form needs, capped by the screen.
 * `folderField` adds a caption, a line edit and a folder button to the caller's layout.
 * `errorLabel` makes a hidden error line that the caller fills and shows later.
 */
#include "ui/creation/creation_parts.h"

#include "ui/common/dialog_parts.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane {

FittedScrollArea::FittedScrollArea(QWidget *content, int width, QWidget *parent)
    : QScrollArea(parent)
    , m_width(width)
{
    // The scroll area resizes its widget to the viewport, and the horizontal bar is turned off.
    // Together these mean the content is only ever laid out at the viewport width and scrolls
    // vertically.
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The dialog's own background shows through.
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    setWidget(content);
    // Never asks for more than 320 pixels of minimum width. A wide form (say 600) can still shrink
    // in a narrow window, while a narrower one (say 280) keeps its own width as the minimum.
    setMinimumWidth(std::min(width, 320));
    scrollPageTakesWheel(this);
}

QSize FittedScrollArea::sizeHint() const
{
    const int width = m_width;
    // Asks the content for its height at the fixed width first. Layouts without height-for-width
    // return -1 here, so the next line falls back to the plain size hint.
    int height = widget() ? widget()->heightForWidth(width) : 0;
    if (height <= 0 && widget())
        height = widget()->sizeHint().height();
    // The dialog's title and actions need the rest of the screen.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen)
        height = std::min(height, screen->availableGeometry().height() * 3 / 4);
    return {width, height};
}

FolderField folderField(
    const QString &label, const char *fieldName, const char *chooserName, QVBoxLayout *layout, QWidget *parent)
{
    // The caption and the row are added to `layout` in that order, so the caption sits directly
    // above its field.
    auto *caption = new QLabel(label, parent);
    layout->addWidget(caption);
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(fieldName));
    field->setAccessibleName(label);
    // The buddy link lets the caption's mnemonic move focus into the field.
    caption->setBuddy(field);
    row->addWidget(field, 1);
    auto *chooser = new QToolButton(parent);
    chooser->setObjectName(QLatin1String(chooserName));
    setButtonGlyph(chooser, QStringLiteral("folder_open"));
    chooser->setIconSize(QSize(20, 20));
    // Strong focus lets the button take focus from a click as well as from Tab.
    chooser->setFocusPolicy(Qt::StrongFocus);
    setIconButtonLabel(chooser, uiText(QStringLiteral("chooseFolder")));
    row->addWidget(chooser);
    layout->addLayout(row);
    return {field, chooser};
}

QLabel *errorLabel(const char *objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(objectName));
    // Plain text keeps error messages from being interpreted as rich text. The label starts
    // hidden; the caller sets the text and shows it.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setTextRole(label, "error");
    label->hide();
    return label;
}

} // namespace corvane
