/*
 * Elements are joined through their own previous and next pointers, with no separate list object,
 * and the caller holds the root. An element without a predecessor counts as the root, so Link and
 * Delete must keep that pointer exact. Link updates the caller's root itself, whereas Delete
 * returns the new one for the caller to store. Nothing here allocates, frees or locks.
 */
#include "remote/chain/chain_link.h"

#include "remote/statview/state_trace.h"

#include <cstdint>

namespace remote {

std::uint32_t TraceAddress(const void *element)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(element));
}

CChainLink::CChainLink(statview::StateTracer &trace, std::uint32_t value) : m_dwValue(value), m_trace(trace)
{
    m_trace.StateTrace(1, "CChainLink::Constructor[0x%8.8X]", TraceAddress(this));
}

// Destruction does not unlink: an element still in a chain needs Delete first, or its neighbours
// keep pointing at it.
CChainLink::~CChainLink() { m_trace.StateTrace(1, "CChainLink::Destructor[0x%8.8X]", TraceAddress(this)); }

void CChainLink::Link(CChainLink *&root)
{
    m_trace.StateTrace(1, "CChainLink::Link[0x%8.8X]: pRootLink 0x%8.8X", TraceAddress(this), TraceAddress(root));
    m_pNext = nullptr;
    if (!root) {
        m_pPrev = nullptr;
        root = this;
        m_trace.StateTrace(2, "this is new root");
        return;
    }
    CChainLink *last = root;
    while (last->m_pNext)
        last = last->m_pNext;
    last->m_pNext = this;
    m_pPrev = last;
}

CChainLink *CChainLink::Delete()
{
    m_trace.StateTrace(1, "CChainLink::Delete[0x%8.8X]", TraceAddress(this));
    if (!m_pPrev) { // this is the root
        CChainLink *next = m_pNext;
        m_pNext = nullptr;
        if (!next) {
            m_trace.StateTrace(2, "root deleted");
            return nullptr;
        }
        // Clearing this pointer is what makes the next element the root for later calls.
        next->m_pPrev = nullptr;
        m_trace.StateTrace(2, "new root 0x%8.8X", TraceAddress(next));
        return next;
    }
    m_pPrev->m_pNext = m_pNext;
    if (m_pNext)
        m_pNext->m_pPrev = m_pPrev;
    // The root is found by walking back from the predecessor, which must happen before m_pPrev is
    // cleared.
    CChainLink *first = m_pPrev;
    while (first->m_pPrev)
        first = first->m_pPrev;
    m_pPrev = nullptr;
    m_pNext = nullptr;
    m_trace.StateTrace(2, "root 0x%8.8X", TraceAddress(first));
    return first;
}

CChainLink *CChainLink::Search(std::uint32_t value)
{
    m_trace.StateTrace(1, "CChainLink::Search[0x%8.8X] value 0x%8.8X", TraceAddress(this), value);
    for (CChainLink *e = this; e; e = e->m_pNext)
        if (e->m_dwValue == value)
            return e;
    // The backward walk starts at the predecessor because the forward one has already covered this
    // element.
    for (CChainLink *e = m_pPrev; e; e = e->m_pPrev)
        if (e->m_dwValue == value)
            return e;
    return nullptr;
}

// Only addresses are compared and element is never dereferenced, so a pointer to an object already
// gone can be asked about.
int CChainLink::IsValid(const CChainLink *element)
{
    m_trace.StateTrace(1, "CChainLink::IsValid[0x%8.8X] 0x%8.8X", TraceAddress(this), TraceAddress(element));
    if (element) {
        for (const CChainLink *e = this; e; e = e->m_pNext)
            if (e == element)
                return 1;
        for (const CChainLink *e = m_pPrev; e; e = e->m_pPrev)
            if (e == element)
                return 1;
    }
    m_trace.StateTrace(2, "not valid");
    return 0;
}

CChainLink *CChainLink::GetNext()
{
    m_trace.StateTrace(1, "CChainLink::GetNext[0x%8.8X]", TraceAddress(this));
    return m_pNext;
}

} // namespace remote
