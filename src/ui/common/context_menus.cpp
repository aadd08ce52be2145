/*
 * Builds the actions menu for one commit and turns every kind of menu request on a widget into one
 * callback. commitMenu adds an action per entry, each holding its own copy of the commit, then one
 * disabled note per distinct reason an entry is off. onMenuRequest attaches a filter, owned by the
 * widget, that turns context-menu events and the menu key or Shift+F10 into a call with a global
 * position.
 */
#include "ui/common/context_menus.h"

#include "ui/common/icons.h"
#include "ui/common/theme.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace corvane {

namespace {

// A child of the widget it watches, so it is deleted together with that widget.
class MenuRequestFilter : public QObject {
    Q_OBJECT

public:
    MenuRequestFilter(QWidget *widget, std::function<void(QPoint)> open)
        : QObject(widget)
        , m_open(std::move(open))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            return false;
        if (event->type() == QEvent::ContextMenu) {
            auto *request = static_cast<QContextMenuEvent *>(event);
            // Mouse requests open at the pointer; keyboard and other requests open at the widget's
            // bottom-left corner. Returning true consumes the event, so the widget's own
            // context-menu handling does not also run.
            m_open(request->reason() == QContextMenuEvent::Mouse ? request->globalPos() : below(widget));
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // The keypad flag is masked off so it does not block a match. Shift+F10 needs Shift
            // alone: Ctrl+Shift+F10 is passed on.
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
            if ((key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier)
                || (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
                m_open(below(widget));
                return true;
            }
        }
        return false;
    }

private:
    // The widget's bottom-left corner in screen coordinates: a widget 30 px high whose top-left is
    // at global (100, 200) gives (100, 230).
    static QPoint below(QWidget *widget) { return widget->mapToGlobal(QPoint(0, widget->height())); }

    std::function<void(QPoint)> m_open;
};

} // namespace

QMenu *commitMenu(
    const QList<CommitMenuEntry> &entries, const GitCommit &commit, const QString &objectName, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(objectName);
    // The menu is created on the heap with no other owner, so closing it frees it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The error colour is looked up once for the whole menu.
    const QColor error = Theme::current().color(Theme::current().scheme.error);
    for (const CommitMenuEntry &entry : entries) {
        if (entry.separatorBefore)
            menu->addSeparator();
        QAction *action = entry.warningIcon.isEmpty()
            ? menu->addAction(entry.text)
            : menu->addAction(materialIcon(entry.warningIcon, error), entry.text);
        action->setObjectName(entry.objectName);
        action->setEnabled(entry.enabled);
        // The connection lives as long as the menu. The lambda keeps copies of the action and the
        // commit, so neither the caller's entries nor its commit need to outlive this call. An
        // entry with no action does nothing when triggered.
        QObject::connect(action, &QAction::triggered, menu, [run = entry.action, commit] {
            if (run)
                run(commit);
        });
    }
    // Why entries are off, once, next to them rather than a silent grey.
    QStringList reasons;
    // Reasons keep the order of their entries, and two entries with the same reason give one note.
    // Enabled entries and entries with an empty reason add nothing.
    for (const CommitMenuEntry &entry : entries)
        if (!entry.enabled && !entry.disabledReason.isEmpty() && !reasons.contains(entry.disabledReason))
            reasons.append(entry.disabledReason);
    for (const QString &reason : std::as_const(reasons)) {
        // Each reason gets its own separator and is disabled, so it reads as a note rather than a
        // choice.
        menu->addSeparator();
        QAction *note = menu->addAction(materialIcon(QStringLiteral("info")), reason);
        note->setObjectName(QStringLiteral("history-menu-reason"));
        note->setEnabled(false);
    }
    return menu;
}

void onMenuRequest(QWidget *widget, std::function<void(QPoint globalPos)> open)
{
    widget->installEventFilter(new MenuRequestFilter(widget, std::move(open)));
}

} // namespace corvane

#include "context_menus.moc"
