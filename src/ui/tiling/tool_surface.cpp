#include "ui/tiling/tool_surface.h"

#include "ui/common/dialog_parts.h"
#include "ui/common/keyboard_dialog.h"
#include "ui/common/theme.h"
#include "ui/tiling/chain_geometry.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// The content of a dialog as the tool window shows it.
QWidget *takeContent(QWidget *dialog)
{
    QWidget *content = nullptr;
    if (auto *keyboard = dynamic_cast<KeyboardDialog *>(dialog)) {
        content = keyboard->content();
    } else if (auto *plain = qobject_cast<QDialog *>(dialog)) {
        // A standard dialog: its first widget holds the content.
        for (QObject *child : plain->children()) {
            if (auto *widget = qobject_cast<QWidget *>(child); widget && !widget->isWindow()) {
                content = widget;
                break;
            }
        }
    } else {
        return dialog;
    }
    // A box that only fixes the content's size goes; its child stays.
    if (auto *box = dynamic_cast<PreferredSizeFrame *>(content)) {
        const QList<QWidget *> inner = box->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        if (inner.size() == 1)
            content = inner.first();
    }
    if (content)
        content->setParent(nullptr);
    dialog->deleteLater();
    return content;
}

} // namespace

ToolSurface::ToolSurface(QWidget *dialog, bool embedded, QAbstractButton *extra, QWidget *parent)
    : QWidget(parent)
    , m_embedded(embedded)
{
    setObjectName(QStringLiteral("tool-surface"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (!embedded) {
        // Shown as it is, inside the window.
        m_content = dialog;
        if (dialog) {
            dialog->setWindowFlags(Qt::Widget);
            outer->addWidget(dialog);
        }
        // The dialog has its own buttons; the extra one is not needed.
        if (extra)
            extra->deleteLater();
        return;
    }
    m_content = dialog ? takeContent(dialog) : nullptr;
    m_column = new QWidget;
    m_column->setObjectName(QStringLiteral("tool-surface-column"));
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(kInset, kInset, kInset, kInset);
    if (m_content)
        column->addWidget(m_content, 1);
    else
        column->addStretch(1);
    if (extra)
        column->addWidget(extra, 0, Qt::AlignLeft);
    m_scroll = verticalScrollArea(m_column, this);
    m_scroll->setObjectName(QStringLiteral("tool-surface-scroll"));
    outer->addWidget(m_scroll);
    updateScrolling();
}

int ToolSurface::minimumColumnHeight()
{
    return int(std::lround(tiling::kEmbeddedMinHeight * std::clamp(textScaleFactor(), 1.0, 2.0)));
}

bool ToolSurface::scrolling() const
{
    return m_column && m_column->minimumHeight() > 0;
}

void ToolSurface::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateScrolling();
}

void ToolSurface::updateScrolling()
{
    if (!m_column)
        return;
    // Low windows give the column its least height and scroll it; taller
    // ones let it fill the window.
    const int least = minimumColumnHeight();
    const int wanted = height() < least ? least : 0;
    if (m_column->minimumHeight() != wanted)
        m_column->setMinimumHeight(wanted);
}

} // namespace corvane
