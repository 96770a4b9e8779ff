// The rebuild of a list by the passes: records taken over keep their identity, the old
// list's records stay reachable until taken, and a rebuild given up keeps the untaken.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/all/pass_helpers.h"
#include "data/records/signal_contacts.h"

namespace {

// The list has room for eight contacts and takes over each record as it is added.
std::unique_ptr<CData_LstData> ListOfContacts(std::initializer_list<int> numbers)
{
    auto list = std::make_unique<CData_LstData>(8);
    for (int n : numbers)
        list->Add(std::make_unique<CData_SignalOut>(n));
    return list;
}

std::uint32_t Contact(int n)
{
    return ObjectId::MakeEntry(ObjType::SignalOut, n);
}

std::vector<std::uint32_t> Ids(CData_LstData &list)
{
    std::vector<std::uint32_t> ids;
    for (CData *d = list.GetFirst(); d; d = list.GetNext())
        ids.push_back(d->GetId());
    return ids;
}

TEST(ListRebuild, TakenRecordsMoveOverAndLeftoversGoAtCommit)
{
    auto list = ListOfContacts({1, 2, 3, 4});
    // The address is kept to show later that the record was moved and not copied.
    CData *const second = list->Get(Contact(2));
    all::ListRebuild rebuild(list, 8);
    EXPECT_EQ(rebuild.Old(Contact(2)), second);
    EXPECT_EQ(rebuild.Take(Contact(2)), second);
    EXPECT_EQ(rebuild.Old(Contact(2)), nullptr) << "a taken record is no longer the old list's";
    EXPECT_EQ(rebuild.Take(Contact(2)), nullptr) << "a record is taken once";
    EXPECT_EQ(rebuild.Take(Contact(7)), nullptr) << "the old list had no contact 7";
    EXPECT_NE(rebuild.Old(Contact(4)), nullptr);
    // Contact 4 is still in the old list and is taken from there. Contact 6 is not, so the
    // function passed in makes it.
    rebuild.TakeOrAdd(Contact(4), [] { return std::make_unique<CData_SignalOut>(4); });
    rebuild.TakeOrAdd(Contact(6), [] { return std::make_unique<CData_SignalOut>(6); });
    rebuild.Commit();
    // The new list follows the order of taking, 2, 4, 6. Contacts 1 and 3 were not asked for and
    // are gone after the commit.
    EXPECT_EQ(Ids(*list), (std::vector<std::uint32_t>{Contact(2), Contact(4), Contact(6)}));
    EXPECT_EQ(list->Get(Contact(2)), second);
}

TEST(ListRebuild, ARebuildLeftWithoutCommitPutsTheUntakenRecordsBack)
{
    auto list = ListOfContacts({1, 2, 3});
    {
        // The inner block ends the rebuild without a commit, and its destructor returns contacts 2
        // and 3 to the list. Contact 1 had already been taken and does not come back.
        all::ListRebuild rebuild(list, 8);
        rebuild.Take(Contact(1));
    }
    EXPECT_EQ(Ids(*list), (std::vector<std::uint32_t>{Contact(2), Contact(3)}));
}

} // namespace
