#pragma once
// CQue_Ptr: the data blocks handed to DATA_B3_REQ, each kept in its slot until
// its DATA_B3_CONF, whose data handle is the slot index. Slots are taken in
// turn and freed in any order; the oldest index moves on over freed slots.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace protocol::capi {

class CQue_Ptr {
public:
    explicit CQue_Ptr(std::size_t slots);

    // A new block of `size` bytes in the next free slot: its index, or -1 when
    // every slot is in use.
    int Alloc(std::size_t size);
    // The block of a slot; null for an empty slot or an index out of range.
    std::vector<std::uint8_t> *Get(std::size_t index);
    // Frees the slot's block (nothing for an index out of range or an empty slot).
    void Release(std::size_t index);
    void Reset();

    std::size_t Slots() const { return m_slots.size(); }
    std::size_t InUse() const { return m_count; }

private:
    std::vector<std::unique_ptr<std::vector<std::uint8_t>>> m_slots;
    std::size_t m_count = 0;
    std::size_t m_next = 0;
    std::size_t m_oldest = 0;
};

} // namespace protocol::capi
