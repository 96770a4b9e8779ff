/*
 * Exercises the chain on elements allocated one by one. Link appends an element and sets the root
 * through its reference, Delete takes one out and returns the root for the caller to store, and
 * DestroyChain frees what is left. Delete does not free the element, so the tests do that
 * themselves. Where traces are checked, the capture is created before the chain.
 */
#include <gtest/gtest.h>

#include "lcr/core/chain.h"
#include "lcr/core/tests/lcr_fixtures.h"

namespace lcr::test {
namespace {

struct ThreeLinks {
    ThreeLinks() {
        for (std::uint32_t value : {10u, 20u, 30u}) {
            auto *link = new CChainLink;
            link->m_dwValue = value;
            link->Link(root);
        }
    }
    ~ThreeLinks() { DestroyChain(root); }
    // There is no bounds check: with three links, At(3) is null and a higher index would follow
    // that null.
    CChainLink *At(int i) const {
        CChainLink *e = root;
        while (i-- > 0)
            e = e->GetNext();
        return e;
    }
    CChainLink *root = nullptr;
};

TEST(Chain, LinksBehindTheLastAndSearchesBothWays) {
    TraceCapture traces;
    ThreeLinks chain;
    EXPECT_TRUE(traces.Has("this is new root"));
    EXPECT_EQ(chain.At(0)->m_dwValue, 10u);
    EXPECT_EQ(chain.At(2)->m_dwValue, 30u);
    EXPECT_EQ(chain.At(2)->GetNext(), nullptr);
    EXPECT_EQ(chain.At(1)->Search(30), chain.At(2));
    EXPECT_EQ(chain.At(1)->Search(10), chain.At(0));
    EXPECT_EQ(chain.At(1)->Search(99), nullptr);
    EXPECT_EQ(chain.At(2)->IsValid(chain.At(0)), 1);

    // Has a valid address but was not linked, so IsValid must reject it.
    CChainLink stranger;
    EXPECT_EQ(chain.At(0)->IsValid(&stranger), 0);
    EXPECT_TRUE(traces.Has("not valid"));
}

TEST(Chain, DeleteUnlinksAndReturnsTheRoot) {
    TraceCapture traces;
    ThreeLinks chain;
    CChainLink *middle = chain.At(1);
    EXPECT_EQ(middle->Delete(), chain.root);
    EXPECT_EQ(middle->m_pPrev, nullptr);
    EXPECT_EQ(middle->m_pNext, nullptr);
    delete middle;
    EXPECT_EQ(chain.At(1)->m_dwValue, 30u);
    EXPECT_EQ(chain.At(1)->m_pPrev, chain.root);

    CChainLink *oldRoot = chain.root;
    // The root itself goes here, so the returned root must be stored or chain.root would point to
    // freed memory.
    chain.root = oldRoot->Delete();
    delete oldRoot;
    EXPECT_TRUE(traces.Has("root deleted"));
    EXPECT_EQ(chain.root->m_dwValue, 30u);
    EXPECT_EQ(chain.root->m_pPrev, nullptr);
}

TEST(Chain, StringsKeepTheirTextInOrder) {
    CChainString *root = nullptr;
    for (const char *text : {"0190", "0137"}) {
        auto *e = new CChainString;
        e->m_strText = text;
        e->Link(root);
    }
    EXPECT_EQ(root->m_strText, "0190");
    EXPECT_EQ(root->GetNext()->m_strText, "0137");
    DestroyChain(root);
    EXPECT_EQ(root, nullptr);
}

} // namespace
} // namespace lcr::test
