/*
 * Keeps pointers in a vector sized once, with nullptr marking a free slot. Searches run upward
 * from slot 0. The table does not own what it points to: removing a pointer frees the slot, not
 * the object.
 */
#include "protocol/lst_ptr.h"

#include "protocol/layer_trace.h"

#include <cstdio>

namespace protocol {

CLst_Ptr::CLst_Ptr(std::size_t count) : m_slots(count, nullptr) {}

void *CLst_Ptr::Add(void *pointer)
{
    for (auto &slot : m_slots) {
        if (slot == nullptr) {
            // Duplicates are not looked for, so a pointer added twice takes two slots.
            slot = pointer;
            return pointer;
        }
    }
    return nullptr;
}

void *CLst_Ptr::Remove(void *pointer)
{
    for (auto &slot : m_slots) {
        // Without the null test, removing nullptr would match the first free slot.
        if (slot == pointer && pointer != nullptr) {
            slot = nullptr;
            return pointer;
        }
    }
    return nullptr;
}

void *CLst_Ptr::Get(std::size_t index) const
{
    return index < m_slots.size() ? m_slots[index] : nullptr;
}

int CLst_Ptr::IndexOf(const void *pointer) const
{
    if (pointer == nullptr)
        return -1;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i] == pointer)
            return static_cast<int>(i);
    }
    return -1;
}

int CLst_Ptr::Dump(LayerTrace &trace) const
{
    for (void *slot : m_slots) {
        char text[32];
        std::snprintf(text, sizeof text, "%p", slot);
        trace.Line("CLst_Ptr", text);
    }
    return 1;
}

} // namespace protocol
