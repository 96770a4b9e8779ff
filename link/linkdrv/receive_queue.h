#pragma once
// The receive queue of one service inside the shared section: at most kQueueDepth
// blocks, oldest first. The caller holds the section lock.

#include "link/linkdrv/shared_section.h"

#include <cstddef>

namespace linkdrv {

int waitingEntries(const ServiceSlot &slot);
// Length of the oldest entry, 0 when none waits.
std::uint32_t oldestLength(const ServiceSlot &slot);
// Appends a block; false (queue unchanged) when the queue is full or the block too long.
bool pushEntry(ServiceSlot &slot, const std::uint8_t *bytes, std::size_t length);
// Copies up to size bytes of the oldest entry and removes the whole entry; returns the
// count copied, 0 when nothing waits.
std::size_t popEntry(ServiceSlot &slot, std::uint8_t *buffer, std::size_t size);
// Empties the queue, as a closed service has it.
void clearQueue(ServiceSlot &slot);
// Forgets everything about the service: closed, no notifications, no owner, no data.
void resetSlot(ServiceSlot &slot);

} // namespace linkdrv
