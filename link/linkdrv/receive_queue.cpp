/*
 * Keeps each slot's blocks packed from index 0, with newestIndex as the only count: -1 means none,
 * 15 means all 16 places are taken. Pushing fills the place after newestIndex, and popping takes
 * place 0 and shifts the rest down.
 */
#include "link/linkdrv/receive_queue.h"

#include <algorithm>
#include <cstring>

namespace linkdrv {

int waitingEntries(const ServiceSlot &slot)
{
    return slot.newestIndex + 1;
}

std::uint32_t oldestLength(const ServiceSlot &slot)
{
    return waitingEntries(slot) > 0 ? slot.queue[0].length : 0;
}

bool pushEntry(ServiceSlot &slot, const std::uint8_t *bytes, std::size_t length)
{
    // Both limits are tested before anything is written, so a refused block leaves the slot
    // untouched.
    if (waitingEntries(slot) >= kQueueDepth || length > static_cast<std::size_t>(kEntryBytes))
        return false;
    QueueEntry &entry = slot.queue[slot.newestIndex + 1];
    entry.length = static_cast<std::uint32_t>(length);
    if (length)
        std::memcpy(entry.data, bytes, length);
    ++slot.newestIndex;
    return true;
}

std::size_t popEntry(ServiceSlot &slot, std::uint8_t *buffer, std::size_t size)
{
    const int waiting = waitingEntries(slot);
    if (waiting <= 0 || slot.queue[0].length == 0)
        return 0;
    // A short buffer loses the rest: with a 100-byte entry and size 40, 40 bytes are returned and
    // the other 60 go with the entry.
    const std::size_t count = std::min<std::size_t>(size, slot.queue[0].length);
    std::memcpy(buffer, slot.queue[0].data, count);
    // Move the later entries up one by one: only their own lengths are worth copying.
    for (int i = 1; i < waiting; ++i) {
        slot.queue[i - 1].length = slot.queue[i].length;
        std::memcpy(slot.queue[i - 1].data, slot.queue[i].data, slot.queue[i].length);
    }
    slot.queue[waiting - 1].length = 0;
    --slot.newestIndex;
    return count;
}

void clearQueue(ServiceSlot &slot)
{
    slot.newestIndex = -1;
    slot.queue[0].length = 0;
}

void resetSlot(ServiceSlot &slot)
{
    slot.opened = 0;
    slot.notifyOn = 0;
    slot.notifyTarget = 0;
    slot.owner = {};
    clearQueue(slot);
}

} // namespace linkdrv
