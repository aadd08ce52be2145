#pragma once

// What the notes and photo windows hold. The root state keeps these for the
// whole run, so a closed notes window can be restored with its text, and a
// change of repository or a layout reset loses nothing; nothing of it is
// ever written to disk.

#include <QHash>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <memory>
#include <optional>

namespace corvane {

struct ScratchpadMemory {
    QString noteText;
    QTransform photoView; // pan and zoom of the picture
    QHash<QString, QPoint> pageStorage; // scroll offsets by key
    std::optional<QString> photoPath; // referenced in place, not copied
    std::optional<QSize> lastViewSize;
    bool fillWindow = false; // cover the window instead of showing the whole picture

    // The content a duplicated window starts with: text, picture, fit and an
    // independent copy of the view transformation.
    ScratchpadMemory duplicate() const;
};

// Window id → memory, in the order the memories were created.
class ScratchpadMemories {
public:
    bool contains(const QString &windowId) const { return m_memories.contains(windowId); }
    // The memory of `windowId`, created empty on first use.
    std::shared_ptr<ScratchpadMemory> memory(const QString &windowId);
    // Replaces (or creates) the memory of `windowId`.
    void set(const QString &windowId, ScratchpadMemory memory);
    void remove(const QString &windowId);
    const QStringList &ids() const { return m_order; }

private:
    QStringList m_order;
    QHash<QString, std::shared_ptr<ScratchpadMemory>> m_memories;
};

} // namespace corvane
