// Choosing the interface word and handing each request to the class it names.
#include "lcr/core/phone_set_interface.h"
#include "lcr_fixtures.h"

namespace lcr::test {
namespace {

// Logs each call by name, in call order, into a list it only refers to; the list must outlive it,
// as the factory gives these objects away. ConfigInterface returns 7 so that a result passed
// through can be told from 0 and from the 1 given when there is no class.
struct CountingClass : PhoneSetInterfaceClass {
    explicit CountingClass(std::vector<std::string> &calls) : calls(calls) {}
    int SendLCRData(CTarifloadDoc &, CTarifloadDoc &) override { calls.push_back("send"); return 0; }
    int ReceiveLCRData(CTarifloadDoc &) override { calls.push_back("read"); return 0; }
    int RequestLCRDownload(CTarifloadDoc &) override { calls.push_back("download"); return 0; }
    int TestInterface() override { calls.push_back("test"); return 0; }
    int ConfigInterface() override { calls.push_back("config"); return 7; }
    std::vector<std::string> &calls;
};

class PhoneSetInterfaceTest : public LcrDocTest {
protected:
    platform::AppProfile Profile() { return platform::AppProfile::inRegistry("Dravo", "Tarifload"); }
    InterfaceFactory Factory()
    {
        // The word is noted before it is judged, so made also lists words for which no class is
        // returned.
        return [this](std::uint32_t word) -> std::unique_ptr<PhoneSetInterfaceClass> {
            made.push_back(word);
            if (word != kInterfaceCti && word != kInterfaceSvc)
                return nullptr; // not built yet
            return std::make_unique<CountingClass>(calls);
        };
    }
    std::vector<std::uint32_t> made;
    std::vector<std::string> calls;
    platform::StringTable texts{std::span<const platform::StringResource>{}};
};

TEST_F(PhoneSetInterfaceTest, TheWordComesFromTheProfileWhenTheFeaturesAllowIt)
{
    texts.overlay(std::vector<platform::StringResource>{{2001, "512"}});
    // The default text "512" is 0x200. A stored 0x400 holds when the features include that bit
    // (0x0600) and gives way to the default when they don't (0x0200). A stored 0 is a choice of
    // its own and stays 0.
    struct Case {
        std::optional<int> stored;
        std::uint32_t features, expected;
    } cases[] = {{std::nullopt, 0xFFFF, 0x200}, {0x400, 0x0600, 0x400}, {0x400, 0x0200, 0x200}, {0, 0x200, 0}};
    for (const Case &c : cases) {
        // The profile outlives each turn of the loop, so the case without a stored word has to
        // clear the entry first.
        Profile().removeEntry("Preferences", "Phone set interface");
        if (c.stored)
            Profile().writeInt("Preferences", "Phone set interface", *c.stored);
        CPhoneSetInterface chosen;
        chosen.Attach(Profile(), c.features, texts, Factory(), false);
        EXPECT_EQ(chosen.Interface(), c.expected);
    }
}

TEST_F(PhoneSetInterfaceTest, RequestsGoToTheChosenClassAndTheWordIsKept)
{
    CTarifloadDoc doc(Environment(), true), other(Environment(), true);
    {
        // The inner scope ends the chooser before the profile is checked for the kept word.
        CPhoneSetInterface chosen;
        chosen.Attach(Profile(), 0xFFFF, texts, Factory(), true);
        EXPECT_EQ(chosen.SetInterface(kInterfaceCti), 0);
        EXPECT_EQ(chosen.SendLCRData(doc, other), 0);
        EXPECT_EQ(chosen.ReceiveLCRData(doc), 0);
        EXPECT_EQ(chosen.RequestLCRDownload(doc), 0);
        EXPECT_EQ(chosen.TestInterface(kInterfaceSvc), 0);
        EXPECT_EQ(chosen.ConfigInterface(kInterfaceSvc), 7);
        // A class this build lacks, or a word that names none: 1 without a dialog.
        EXPECT_EQ(chosen.TestInterface(kInterfaceV24), 1);
        chosen.SetInterface(0x300);
        EXPECT_EQ(chosen.ReceiveLCRData(doc), 1);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"send", "read", "download", "test", "config"}));
    // One class is asked for per request: three times 0x200, twice 0x400, once 0x100. Attach and
    // SetInterface ask for none, and 0x300 never reaches the factory.
    EXPECT_EQ(made, (std::vector<std::uint32_t>{0x200, 0x200, 0x200, 0x400, 0x400, 0x100}));
    // The word is kept even though no class answers to it.
    EXPECT_EQ(Profile().getInt("Preferences", "Phone set interface", -1), 0x300);
}

TEST_F(PhoneSetInterfaceTest, TheDocumentsMemberUsesTheStringTablesDefault)
{
    // With no word stored: the cases before this one keep theirs in the same profile.
    Profile().removeEntry("Preferences", "Phone set interface");
    CTarifloadDoc doc(Environment(0xFFFF), true);
    EXPECT_EQ(doc.m_PhoneSetInterface.Interface(), 0x200u);
    CTarifloadDoc temp(Environment(0xFFFF), true);
    EXPECT_EQ(temp.m_PhoneSetInterface.ReceiveLCRData(doc), 1);
}

} // namespace
} // namespace lcr::test
