/*
 * Three elements on a common silent tracer are linked into a chain before each test, which then
 * checks returned pointers and the neighbour links directly. The elements are fixture members, so
 * Delete only unlinks them and they can be linked again within a test.
 */
#include "remote/chain/chain_link.h"

#include "remote/statview/state_trace.h"

#include <gtest/gtest.h>

using remote::CChainLink;

namespace {

statview::StateTracer &quietTrace()
{
    // Elements keep a reference to their tracer, so it is static and outlives each fixture.
    static statview::StateTracer trace(statview::ModuleTraits{{"Test: ", "", "  ..."}, [] {
                                                                   return statview::TraceSettings{};
                                                               }});
    return trace;
}

// The chain A-B-C with the values 1, 2, 3.
struct ChainOfThree : ::testing::Test {
    CChainLink a{quietTrace(), 1}, b{quietTrace(), 2}, c{quietTrace(), 3};
    CChainLink *root = nullptr;
    void SetUp() override
    {
        a.Link(root);
        b.Link(root);
        c.Link(root);
    }
};

} // namespace

TEST_F(ChainOfThree, LinkAppendsBehindTheRoot)
{
    EXPECT_EQ(root, &a);
    EXPECT_EQ(a.GetNext(), &b);
    EXPECT_EQ(b.GetNext(), &c);
    EXPECT_EQ(c.GetNext(), nullptr);
    EXPECT_EQ(c.m_pPrev, &b);
    EXPECT_EQ(a.m_pPrev, nullptr);
}

TEST_F(ChainOfThree, SearchLooksHereThenForwardsThenBackwards)
{
    EXPECT_EQ(b.Search(2), &b);
    EXPECT_EQ(b.Search(3), &c);
    // Nothing follows c, so this result can come only from the backward walk.
    EXPECT_EQ(c.Search(1), &a);
    EXPECT_EQ(a.Search(4), nullptr);
}

TEST_F(ChainOfThree, IsValidForEveryElementReachedInEitherDirection)
{
    CChainLink stranger(quietTrace(), 9);
    EXPECT_EQ(b.IsValid(&a), 1);
    EXPECT_EQ(b.IsValid(&c), 1);
    EXPECT_EQ(c.IsValid(&c), 1);
    EXPECT_EQ(a.IsValid(&stranger), 0);
    EXPECT_EQ(a.IsValid(nullptr), 0);
}

TEST_F(ChainOfThree, DeleteReturnsTheRootAndJoinsTheNeighbours)
{
    // Removing the middle element leaves the root as it was, so a is returned, not the neighbour
    // c.
    EXPECT_EQ(b.Delete(), &a);
    EXPECT_EQ(a.GetNext(), &c);
    EXPECT_EQ(c.m_pPrev, &a);
    EXPECT_EQ(b.m_pNext, nullptr);
    EXPECT_EQ(b.m_pPrev, nullptr);
    EXPECT_EQ(a.IsValid(&b), 0);

    EXPECT_EQ(c.Delete(), &a) << "the last one";
    EXPECT_EQ(a.GetNext(), nullptr);

    // The removed b and c form a second chain, while a stays behind as the only element of the
    // first.
    CChainLink *root2 = nullptr;
    b.Link(root2);
    c.Link(root2);
    EXPECT_EQ(b.Delete(), &c) << "the root's next becomes the root";
    EXPECT_EQ(c.m_pPrev, nullptr);
    EXPECT_EQ(c.Delete(), nullptr) << "the only element leaves an empty chain";
    EXPECT_EQ(a.Delete(), nullptr);
}
