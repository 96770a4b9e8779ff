#pragma once
// CChainLink: an element of a doubly linked chain with a 32-bit search value. The
// owner keeps the chain's root (its first element); an empty chain has none. The
// layers, the client registrations and the connection lists of the remote service
// derive from it. Each operation traces through the tracer of the module that made
// the element.
//
//   CChainLink *root = nullptr;
//   a->Link(root);                  // root == a ("this is new root")
//   b->Link(root);                  // appended behind a
//   root = a->Delete();             // root == b; a is out of the chain, not freed

#include <cstdint>

namespace statview {
class StateTracer;
}

namespace remote {

class CChainLink {
public:
    CChainLink(statview::StateTracer &trace, std::uint32_t value = 0);
    virtual ~CChainLink();
    CChainLink(const CChainLink &) = delete;
    CChainLink &operator=(const CChainLink &) = delete;

    // Appends this element at the end of the chain; an empty chain gets it as root.
    virtual void Link(CChainLink *&root);
    // Takes this element out; the chain's root afterwards (none when it is empty).
    virtual CChainLink *Delete();
    // The first element with the value: this one, then forwards, then backwards.
    virtual CChainLink *Search(std::uint32_t value);
    // 1 when element is this one or is reached from it in either direction.
    virtual int IsValid(const CChainLink *element);
    virtual CChainLink *GetNext();

    CChainLink *m_pPrev = nullptr;
    CChainLink *m_pNext = nullptr;
    std::uint32_t m_dwValue;

protected:
    statview::StateTracer &m_trace;
};

// The 32-bit form in which an element's address appears in trace lines.
std::uint32_t TraceAddress(const void *element);

} // namespace remote
