#pragma once
// Tarifload's chains: doubly linked elements under a root pointer that the owner
// keeps. CChainLink carries a 32-bit value to search by; CChainString carries a
// text too. They are separate classes that share their chain operations.

#include <cstdint>
#include <string>

#include "lcr/core/lcr_trace.h"

namespace lcr {

std::string ElementAddress(const void *element);

template <class Element>
class ChainElement {
public:
    ChainElement() { Trace(1, std::string(Element::kChainName) + "::" + Element::kChainName + " " + ElementAddress(this)); }
    virtual ~ChainElement() { Trace(1, std::string(Element::kChainName) + "::~" + Element::kChainName + " " + ElementAddress(this)); }
    ChainElement(const ChainElement &) = delete;
    ChainElement &operator=(const ChainElement &) = delete;

    // Appends this element behind the last one; an empty chain gets it as its root.
    virtual void Link(Element *&root) {
        TraceCall("Link");
        if (!root) {
            root = Self();
            Trace(2, "this is new root");
            return;
        }
        Element *last = root;
        while (last->m_pNext)
            last = last->m_pNext;
        last->m_pNext = Self();
        m_pPrev = last;
    }

    // Unlinks this element and returns the chain's root afterwards; the caller then
    // destroys the element.
    virtual Element *Delete() {
        TraceCall("Delete");
        if (!m_pPrev) {
            Element *next = m_pNext;
            if (next)
                next->m_pPrev = nullptr;
            m_pNext = nullptr;
            Trace(2, "root deleted");
            return next;
        }
        Element *prev = m_pPrev;
        prev->m_pNext = m_pNext;
        if (m_pNext)
            m_pNext->m_pPrev = prev;
        m_pPrev = nullptr;
        m_pNext = nullptr;
        Element *root = prev;
        while (root->m_pPrev)
            root = root->m_pPrev;
        return root;
    }

    // The element holding value: this one, then forward, then backward.
    virtual Element *Search(std::uint32_t value) {
        TraceCall("Search");
        for (Element *e = Self(); e; e = e->m_pNext)
            if (e->m_dwValue == value)
                return e;
        for (Element *e = m_pPrev; e; e = e->m_pPrev)
            if (e->m_dwValue == value)
                return e;
        return nullptr;
    }

    // 1 when element is this one or in this element's chain.
    virtual int IsValid(const Element *element) const {
        TraceCall("IsValid");
        for (const Element *e = Self(); e; e = e->m_pNext)
            if (e == element)
                return 1;
        for (const Element *e = m_pPrev; e; e = e->m_pPrev)
            if (e == element)
                return 1;
        Trace(2, "not valid");
        return 0;
    }

    virtual Element *GetNext() const {
        TraceCall("GetNext");
        return m_pNext;
    }

    Element *m_pPrev = nullptr;
    Element *m_pNext = nullptr;
    std::uint32_t m_dwValue = 0;

private:
    Element *Self() { return static_cast<Element *>(this); }
    const Element *Self() const { return static_cast<const Element *>(this); }
    void TraceCall(const char *operation) const {
        Trace(1, std::string(Element::kChainName) + "::" + operation + " " + ElementAddress(this));
    }
};

// Destroys a whole chain from its root; root is null afterwards.
template <class Element>
void DestroyChain(Element *&root) {
    while (root) {
        Element *old = root;
        root = root->Delete();
        delete old;
    }
}

class CChainLink : public ChainElement<CChainLink> {
public:
    static constexpr const char *kChainName = "CChainLink";
};

class CChainString : public ChainElement<CChainString> {
public:
    static constexpr const char *kChainName = "CChainString";
    std::string m_strText; // Windows-1252 bytes
};

} // namespace lcr
