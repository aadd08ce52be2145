/*
 * Keeps one shared memory per window id, created on first request, with the ids listed in the
 * order their memories were created.
 */
#include "ui/tiling/scratchpads.h"

namespace corvane {

ScratchpadMemory ScratchpadMemory::duplicate() const
{
    ScratchpadMemory copy;
    copy.noteText = noteText;
    copy.photoView = photoView;
    copy.photoPath = photoPath;
    copy.fillWindow = fillWindow;
    return copy;
}

std::shared_ptr<ScratchpadMemory> ScratchpadMemories::memory(const QString &windowId)
{
    // operator[] inserts a null slot for an unknown id, so filling it here appends that id to the
    // order exactly once.
    auto &slot = m_memories[windowId];
    if (!slot) {
        slot = std::make_shared<ScratchpadMemory>();
        m_order.append(windowId);
    }
    return slot;
}

void ScratchpadMemories::set(const QString &windowId, ScratchpadMemory memory)
{
    *this->memory(windowId) = std::move(memory);
}

void ScratchpadMemories::remove(const QString &windowId)
{
    if (m_memories.remove(windowId))
        m_order.removeOne(windowId);
}

} // namespace corvane
