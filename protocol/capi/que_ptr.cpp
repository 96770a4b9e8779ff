#include "protocol/capi/que_ptr.h"

namespace protocol::capi {

// The index arithmetic is modulo the slot count, so any count works; no
// rounding up to an even count is needed.
CQue_Ptr::CQue_Ptr(std::size_t slots) : m_slots(slots == 0 ? 1 : slots) {}

int CQue_Ptr::Alloc(std::size_t size)
{
    if (m_count >= m_slots.size() || m_slots[m_next])
        return -1;
    const std::size_t index = m_next;
    m_slots[index] = std::make_unique<std::vector<std::uint8_t>>(size, 0);
    m_next = (m_next + 1) % m_slots.size();
    ++m_count;
    return int(index);
}

std::vector<std::uint8_t> *CQue_Ptr::Get(std::size_t index)
{
    return index < m_slots.size() ? m_slots[index].get() : nullptr;
}

void CQue_Ptr::Release(std::size_t index)
{
    if (index < m_slots.size())
        m_slots[index].reset();
    while (m_count != 0 && !m_slots[m_oldest]) {
        m_oldest = (m_oldest + 1) % m_slots.size();
        --m_count;
    }
}

void CQue_Ptr::Reset()
{
    for (auto &slot : m_slots)
        slot.reset();
    m_count = m_next = m_oldest = 0;
}

} // namespace protocol::capi
