#pragma once

// Context menus: the actions menu of one commit, shared by the commit lists
// and the branch graph, and the one way every widget with a menu opens it.

#include "core/git/records.h"

#include <QList>
#include <QPoint>
#include <QString>

#include <functional>

class QMenu;
class QWidget;

namespace corvane {

using CommitAction = std::function<void(const GitCommit &commit)>;

// One entry of a commit's actions menu.
struct CommitMenuEntry {
    QString objectName;
    QString text; // as shown
    CommitAction action;
    bool enabled = true;
    // Said at the end of the menu while the entry is off.
    QString disabledReason;
    bool separatorBefore = false;
    // An entry that throws work away: this icon, in the error colour.
    QString warningIcon;
};

// What the branch graph offers for a commit; an unset action is not offered.
struct GraphActions {
    CommitAction cherryPick;
    CommitAction checkout;
};

// A menu named `objectName` over `parent` whose entries act on `commit`,
// then, once each, why the entries that are off are off;
// it deletes itself when closed. Show it with popup(): it has no event loop
// of its own.
QMenu *commitMenu(
    const QList<CommitMenuEntry> &entries, const GitCommit &commit, const QString &objectName, QWidget *parent);

// Calls `open` with a global position when the user asks for `widget`'s
// menu: a right click, the menu key or Shift+F10. From the keyboard the
// position is below the widget's left edge.
void onMenuRequest(QWidget *widget, std::function<void(QPoint globalPos)> open);

} // namespace corvane
