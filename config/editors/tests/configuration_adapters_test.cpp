// The pages on a whole configuration: its passes, its service-number choice and its
// phone book's sort.

#include <gtest/gtest.h>

#include <algorithm>

#include "config/editors/configuration_adapters.h"
#include "config/editors/global_page.h"
#include "config/editors/global_rma_page.h"
#include "data/all/cdata_all.h"
#include "data/properties.h"
#include "data/records/directories.h"
#include "data/records/global.h"
#include "ui/beeper.h"

using namespace editors;

namespace {
// Plays the user of the dialogs: EditRecord gives each entry the next of the prepared names and
// accepts it. Once the names are used up it cancels, which is what ends the loop in OnEntryNew.
class AcceptingDialogs : public PhonebookDialogs {
public:
    CData_All *data = nullptr;
    std::vector<std::string> names;
    std::optional<bool> EditRecord(std::uint32_t id, const std::string &) override
    {
        if (names.empty())
            return false;
        // The id is found because OnEntryNew adds the entry before it opens the dialog.
        static_cast<CData_DialName *>(data->DialName().Get(id))->sName = names.front();
        names.erase(names.begin());
        return true;
    }
    bool EditAreaCode() override { return true; }
    std::optional<PrefixRequest> AskPrefix() override { return std::nullopt; }
};
} // namespace

TEST(ConfigurationAdapters, RemotePageOffersTheConfigurationsFreeNumbers)
{
    CData_All data;
    AllPasses passes(data);
    GlobalRmaPageLogic page(data.Global(), passes);
    page.Load(Properties{});
    const auto &numbers = page.ServiceNumbers();
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.front(), "");
    // The number the record holds now has to be among the offered ones.
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), data.Global().sSvcMsnInt), numbers.end());
    page.m_sSvcMsnInt = "58";
    // A false result means the save went through, as the stored "58" confirms.
    ASSERT_FALSE(page.Save());
    EXPECT_EQ(data.Global().sSvcMsnInt, "58");

    GlobalPageLogic system(data.Global(), passes);
    system.Load(Properties{}, 0);
    EXPECT_FALSE(system.Save());
}

TEST(ConfigurationAdapters, PhonebookSortsAndRenumbersTheDocumentsBook)
{
    CData_All data;
    AllDialNameBook book(data);
    AcceptingDialogs dialogs;
    dialogs.data = &data;
    dialogs.names = {"Zander", "Albers"};
    ui::CountingBeeper beeper;
    PhonebookPageLogic page(book, dialogs, beeper);
    page.Reload();
    // One call makes both entries: Zander gets index 0 and Albers index 1. A third entry is added,
    // cancelled and removed, which leaves two.
    page.OnEntryNew();
    ASSERT_EQ(data.DialName().GetCount(), 2u);
    EXPECT_EQ(page.Rows()[0].cells[1], "  Albers");
    EXPECT_EQ(page.Rows()[1].cells[1], "  Zander");
    // Zander was created with index 0, so "001" shows that the sort renumbered it behind Albers.
    EXPECT_EQ(page.Rows()[1].cells[0], "  001");
}
