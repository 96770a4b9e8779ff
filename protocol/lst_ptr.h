#pragma once
// A fixed table of pointers. The layer registry is one: a layer's slot number is also the
// identifier of its timer, so slots are handed out lowest-first and never move.

#include <cstddef>
#include <vector>

namespace protocol {

class LayerTrace;

class CLst_Ptr {
public:
    explicit CLst_Ptr(std::size_t count);

    // Stores the pointer in the lowest empty slot; returns it, or nullptr when every slot is taken.
    void *Add(void *pointer);
    // Empties the lowest slot that holds the pointer; returns it, or nullptr when it is absent.
    void *Remove(void *pointer);
    // The slot's content, nullptr for an index at or beyond the count.
    void *Get(std::size_t index) const;
    // The lowest slot that holds the pointer, or -1.
    int IndexOf(const void *pointer) const;
    // One trace line per slot (tag "CLst_Ptr"), the slot's pointer as "%p".
    int Dump(LayerTrace &trace) const;

    std::size_t Count() const { return m_slots.size(); }

private:
    std::vector<void *> m_slots;
};

} // namespace protocol
