/*
 * Checks a list that owns its records, keeps them sorted by id and stops accepting new ids at a
 * fixed capacity. Rec builds the elements handed over to the list, Ids reads them back in list
 * order, and Names turns a sorted array into comparable texts. The list carries one cursor that
 * look-ups, walks and removals share, so within a case the order of calls is part of what is being
 * checked. The later cases cover shrinking, value comparison, deep copies, sorting by column and
 * bulk changes of the ids.
 */
#include "data/cdata_lstdata.h"

#include <gtest/gtest.h>

#include "data/edition_context.h"
#include "test_record.h"

namespace {

std::unique_ptr<CData> Rec(std::uint32_t id, std::string name = {}, int number = 0)
{
    return std::make_unique<TestRecord>(id, std::move(name), number);
}

// Walks with the list's own cursor and runs it to the end, so a cursor position set up before this
// call is lost. An empty list gives an empty vector.
std::vector<std::uint32_t> Ids(CData_LstData &list)
{
    std::vector<std::uint32_t> ids;
    for (CData *e = list.GetFirst(); e; e = list.GetNext())
        ids.push_back(e->GetId());
    return ids;
}

// Reads column 0 through borrowed pointers, so the list that owns the records must still be alive.
std::vector<std::string> Names(const std::vector<CData *> &sorted)
{
    std::vector<std::string> names;
    for (CData *e : sorted)
        names.push_back(e->GetColumnText(0));
    return names;
}

} // namespace

TEST(CData_LstData, KeepsIdsSortedRefusesWhenFullAndReplacesSameId)
{
    CData_LstData list(3);
    EXPECT_EQ(list.GetName(), "LstData_FFFFFFFF");
    // Added out of order on purpose: 5, 3, 9 must come back as 3, 5, 9.
    for (std::uint32_t id : {5u, 3u, 9u})
        ASSERT_NE(list.Add(Rec(id)), nullptr);
    EXPECT_EQ(Ids(list), (std::vector<std::uint32_t>{3, 5, 9}));

    // std::move is just a cast here; the pointer is emptied only if Add really takes the object.
    // Id 4 would land in the middle and id 10 at the end, so refusal is checked at both places.
    auto refused = Rec(4);
    EXPECT_EQ(list.Add(std::move(refused)), nullptr);
    ASSERT_NE(refused, nullptr); // still the caller's
    auto above = Rec(10);
    EXPECT_EQ(list.Add(std::move(above)), nullptr);
    EXPECT_NE(above, nullptr);

    // The list is full, yet an id it already holds is accepted because the count stays at 3.
    CData *replaced = list.Add(Rec(5, "new"));
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.Get(5), replaced);
    EXPECT_EQ(static_cast<TestRecord *>(replaced)->m_name, "new");
}

TEST(CData_LstData, AddingTheHeldObjectAgainChangesNothing)
{
    CData_LstData list(2);
    CData *held = list.Add(Rec(7, "kept"));
    std::unique_ptr<CData> again(held); // a second owner, as a careless caller might make
    // Two owners now point at one object. Add has to release the second without deleting it;
    // handled as an ordinary replacement, the record would be destroyed while the list still
    // points at it.
    EXPECT_EQ(list.Add(std::move(again)), held);
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(static_cast<TestRecord *>(list.Get(7))->m_name, "kept");
    EXPECT_EQ(list.GetCount(), 1u);
}

TEST(CData_LstData, CursorRulesOfWalksLookUpsAndRemoval)
{
    CData_LstData list(4);
    EXPECT_EQ(list.Get(1), nullptr); // empty: nothing, cursor untouched
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.RemoveCurrent(), nullptr);
    for (std::uint32_t id : {3u, 5u, 9u})
        list.Add(Rec(id));

    EXPECT_EQ(list.Get(5)->GetId(), 5u);
    EXPECT_EQ(list.GetNext()->GetId(), 9u); // cursor stood behind 5
    EXPECT_EQ(list.GetNext(), nullptr);     // end: cursor back to 0
    // With the cursor at 0 there is no current element, so nothing is removed and the next GetNext
    // starts again at 3.
    EXPECT_EQ(list.RemoveCurrent(), nullptr);
    EXPECT_EQ(list.GetNext()->GetId(), 3u);

    EXPECT_EQ(list.Get(4), nullptr); // missing id: cursor 0
    EXPECT_EQ(list.RemoveCurrent(), nullptr);
    EXPECT_EQ(list.GetNext()->GetId(), 3u);

    // Get(5) makes 5 the current element of 3, 5, 9. Taking it out must step the cursor back by
    // one, otherwise GetNext would skip 9.
    list.Get(5);
    auto removed = list.RemoveCurrent();
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->GetId(), 5u);
    EXPECT_EQ(list.GetNext()->GetId(), 9u); // the cursor stands on the follower

    EXPECT_EQ(list.Remove(4), nullptr);
    auto three = list.Remove(3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(Ids(list), (std::vector<std::uint32_t>{9}));
}

TEST(CData_LstData, SetSizeOnlyShrinks)
{
    CData_LstData list(4);
    for (std::uint32_t id : {1u, 2u, 3u})
        list.Add(Rec(id));
    EXPECT_EQ(list.SetSize(4), 0);
    EXPECT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.SetSize(3), 1);
    // Shrinking cuts from the end: of 1, 2, 3 only the lowest id stays.
    EXPECT_EQ(list.SetSize(1), 1);
    EXPECT_EQ(Ids(list), (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(list.SetSize(0), 1);
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST(CData_LstData, EqualityAndDeepCopyCompareEveryElement)
{
    CData_LstData a(4), b(4);
    for (auto *l : {&a, &b}) {
        l->Add(Rec(1, "x"));
        l->Add(Rec(2, "y"));
    }
    EXPECT_TRUE(a == b);
    // Count and ids still agree after this, so the difference shows only if the elements
    // themselves are compared.
    static_cast<TestRecord *>(b.Get(2))->m_name = "z";
    EXPECT_TRUE(a != b);

    auto copy = a.NewDeepCopy();
    EXPECT_TRUE(*copy == a);
    EXPECT_EQ(copy->GetName(), a.GetName());
    auto *copied = static_cast<CData_LstData *>(copy.get());
    EXPECT_EQ(copied->GetCapacity(), 4u);
    EXPECT_NE(copied->Get(1), a.Get(1)); // its own elements
}

TEST(CData_LstData, SortedArrayUsesThePabxOrderWithEmptyTextsLast)
{
    EditionContext context; // 128-character set
    // The collation depends on the active context, so the scope has to stand before the first
    // sort.
    ScopedEditionContext scope(context);
    CData_LstData list(8);
    list.Add(Rec(1, "B"));
    list.Add(Rec(2, ""));
    list.Add(Rec(3, "A"));
    EXPECT_EQ(Names(list.NewSortedArray(0, 1)), (std::vector<std::string>{"A", "B", ""}));

    CData_LstData letters(8);
    letters.Add(Rec(1, "b"));
    letters.Add(Rec(2, "A", 2));
    letters.Add(Rec(3, "a"));
    letters.Add(Rec(4, "A", 1));
    letters.Add(Rec(5, "\xC4")); // Ä sorts with the A's
    auto sorted = letters.NewSortedArray(0, 1);
    // Both "A" records tie on column 0; their numbers 1 and 2 then put id 4 ahead of id 2.
    EXPECT_EQ(Names(sorted), (std::vector<std::string>{"A", "A", "a", "\xC4", "b"}));
    EXPECT_EQ(sorted[0]->GetId(), 4u); // ties broken by the second column
}

TEST(CData_LstData, TransformDropsResortsAndLetsTheLaterOfTwoEqualIdsWin)
{
    CData_LstData list(4);
    list.Add(Rec(1, "gone"));
    list.Add(Rec(3, "first"));
    list.Add(Rec(4, "second"));
    // Kind 1: ids go down by 1; id 1 reaches 0 and is dropped.
    EXPECT_EQ(list.Transform(1), 1);
    EXPECT_EQ(Ids(list), (std::vector<std::uint32_t>{2, 3}));
    // Kind 2 halves: 2 and 3 both become 1, and the later (3, "second") wins.
    EXPECT_EQ(list.Transform(2), 1);
    EXPECT_EQ(Ids(list), (std::vector<std::uint32_t>{1}));
    // "second" went from id 4 to 3 to 1, "first" from 3 to 2 to 1.
    EXPECT_EQ(static_cast<TestRecord *>(list.Get(1))->m_name, "second");
}
