// The transfer to an LCR on the PC: the registry values and the data file of a send, what a read
// takes back, the file of the previous send, and "Data" values that name no file of the folder.
#include "cti_fixtures.h"

#include "lcr/core/tlangde_texts.h"
#include "lcr/link/regfile_transfer.h"
#include "platform/registry.h"

#include <cstdlib>
#include <ctime>
#include <fstream>

namespace lcr::test {
namespace {

namespace registry = platform::registry;
using platform::RegistryRoot;

TEST(RegFileNamesTest, TheDataFileIsNamedByHourDayOfYearAndMinute)
{
    platform::WallTime t;
    // 3 February is day 31 + 3 = 34, padded to three digits; hour and minute are padded to two.
    t.year = 2026, t.month = 2, t.day = 3, t.hour = 9, t.minute = 7;
    EXPECT_EQ(RegFileTransfer::DataFileName(t), "09l034c07.dat");
    // The last day of a leap year gives the highest day number, 366.
    t.year = 2024, t.month = 12, t.day = 31, t.hour = 23, t.minute = 59;
    EXPECT_EQ(RegFileTransfer::DataFileName(t), "23l366c59.dat");
    // "." and ".." hold no separator, yet they name folders and must be refused as well.
    for (const char *bad : {"", ".", "..", "../x.dat", "/etc/passwd", "a/b"})
        EXPECT_FALSE(RegFileTransfer::IsBareFileName(bad)) << bad;
    EXPECT_TRUE(RegFileTransfer::IsBareFileName("09l034c07.dat"));
}

class RegFileTransferTest : public LcrDocTest {
protected:
    // At() sets the clock from a UTC time, while the file name is built from the hour of the day.
    // With the zone fixed to UTC, 9:07 gives "09l...c07" on every machine.
    RegFileTransferTest() : folder(dataFolder / "Drivers")
    {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        At(2, 3, 9, 7);
    }
    void At(int month, int day, int hour, int minute)
    {
        platform::WallTime t;
        t.year = 2026, t.month = month, t.day = day, t.hour = hour, t.minute = minute;
        clock.setEpochMs(platform::fromUtcWallTime(t));
    }
    int Run(TransferJob job, CTarifloadDoc &doc)
    {
        // Each run starts with an empty view, so range, progress and failures belong to the last
        // run only. The view outlives the local transfer, and tests read it afterwards.
        view = RecordingView();
        RegFileTransfer transfer(view, clock, TlangdeTable(), folder);
        transfer.Prepare(job, &doc);
        transfer.Start();
        // Moves the manual clock and polls until the transfer wants no more timer. The bound of
        // 1000 ticks, 50 seconds of clock time, keeps a transfer that never finishes from hanging
        // the test.
        for (int ticks = 0; ticks < 1000 && transfer.TimerDue(); ++ticks) {
            clock.advance(50);
            transfer.Poll();
        }
        // 0 stands for a run that reported no result, as a failed send does.
        return view.result.value_or(0);
    }
    void FillSend(CTarifloadDoc &doc, std::size_t table)
    {
        doc.m_bLcrEnabled = true;
        doc.m_wAvgConnMinutes = 1;
        doc.m_wAvgConnSeconds = 30;
        doc.m_nTotalFallbackDepth = 4;
        doc.m_nCarrierFallbackDepth = 2;
        doc.m_strExternPrefix = "0";
        // C has no flags and is not among the three selected, so it must be missing from the
        // stored list. D alone has all four flag bits and is the preselected one.
        doc.m_pProviderList = {Record(0x01, 0xD0, 0x01, "A"), Record(0x33, 0xD5, 0x03, "B"),
                               Record(0x70, 0xD0, 0x00, "C"), Record(0x08, 0x80, 0x0F, "D")};
        doc.m_nProviders = 4;
        doc.m_nSelectedProviders = 3;
        doc.m_nChargeBlocks = 3; // a bare byte run stands for the image: nothing to drop from it
        doc.m_pLcrTable.assign(table, 0);
        for (std::size_t i = 0; i < table; ++i)
            doc.m_pLcrTable[i] = std::uint8_t(i * 3);
    }
    std::optional<std::uint32_t> Dword(const char *name) const
    {
        return registry::readDword(RegistryRoot::CurrentUser, kPcLcrKey, name);
    }
    std::optional<std::string> String(const char *name) const
    {
        return registry::readString(RegistryRoot::CurrentUser, kPcLcrKey, name);
    }

    std::filesystem::path folder;
    RecordingView view;
};

TEST_F(RegFileTransferTest, ASendStoresValuesAndTableAndAReadGivesThemBack)
{
    CTarifloadDoc doc(Environment(), true);
    FillSend(doc, 2500);
    ASSERT_EQ(Run(kJobSend, doc), kResultOk);
    EXPECT_EQ(view.range, 102);
    EXPECT_EQ(view.progress, 100) << "2 steps, then 40 + 40 + 18 for 1024, 1024 and 452 bytes";
    EXPECT_EQ(Dword("Enabled"), 1u);
    EXPECT_EQ(Dword("TabChanged"), 1u);
    EXPECT_EQ(Dword("AverageConnTime"), 90u);
    EXPECT_EQ(Dword("TotalFallbackDepth"), 4u);
    EXPECT_EQ(Dword("CarrierFallbackDepth"), 2u);
    EXPECT_EQ(String("OutsideLineAccess"), "0");
    // 33 D5 with flags 03 gives 33 D1; flags 0F would spill into the code without the mask.
    EXPECT_EQ(Dword("PreselectedProvider"), 0x0883u);
    EXPECT_EQ(registry::readBinary(RegistryRoot::CurrentUser, kPcLcrKey, "ActiveProviderList"),
              AsString(Hex("01 D0 33 D1 08 83")));
    EXPECT_EQ(String("Data"), "09l034c07.dat");
    EXPECT_EQ(AsBytes(ReadFile(folder / "09l034c07.dat")), doc.m_pLcrTable);
    EXPECT_FALSE(std::filesystem::exists(folder / "09l034c07.dat.part"));

    CTarifloadDoc back(Environment(), true);
    // Differs from the 4 that was sent, so a value the read fails to take over would show.
    back.m_nTotalFallbackDepth = 9;
    ASSERT_EQ(Run(kJobRead, back), kResultOk);
    EXPECT_TRUE(back.m_bLcrEnabled);
    EXPECT_EQ(back.m_wAvgConnMinutes, 1);
    EXPECT_EQ(back.m_wAvgConnSeconds, 30);
    EXPECT_EQ(back.m_nTotalFallbackDepth, 4);
    EXPECT_EQ(back.m_nCarrierFallbackDepth, 2);
    EXPECT_EQ(back.m_strExternPrefix, "0");
    EXPECT_EQ(back.m_strServerNumber, kDefaultLcrServerNumber);
    ASSERT_EQ(back.m_pProviderList.size(), 3u);
    EXPECT_EQ(back.m_nSelectedProviders, 3);
    EXPECT_EQ(back.m_pProviderList[1].code[0], 0x33);
    EXPECT_EQ(back.m_pProviderList[1].code[1], 0xD0);
    // The stored D1 splits into the code D0 and the bits 1. Moved back up they give 02, and the
    // selected bit 01 joins them because the list holds selected providers only.
    EXPECT_EQ(back.m_pProviderList[1].flags, 0x03);
    EXPECT_EQ(back.m_pLcrTable, doc.m_pLcrTable);
    EXPECT_EQ(back.m_nLcrTableLength, 2500);
}

TEST_F(RegFileTransferTest, EachSendReplacesThePreviousSendsFile)
{
    CTarifloadDoc doc(Environment(), true);
    FillSend(doc, 100);
    ASSERT_EQ(Run(kJobSend, doc), kResultOk);
    // The clock hasn't moved, so the new file has the name of the previous one. Removing the
    // "previous" file here would delete the table just sent.
    ASSERT_EQ(Run(kJobSend, doc), kResultOk);
    EXPECT_TRUE(traces.Has("CInterfaceRegFile::same file: 09l034c07.dat"));
    EXPECT_TRUE(std::filesystem::exists(folder / "09l034c07.dat"));
    // Another minute gives another name, and only now is the old file to go.
    At(2, 3, 10, 0);
    ASSERT_EQ(Run(kJobSend, doc), kResultOk);
    EXPECT_FALSE(std::filesystem::exists(folder / "09l034c07.dat"));
    EXPECT_EQ(String("Data"), "10l034c00.dat");
}

TEST_F(RegFileTransferTest, ADataValueWithAPathDeletesAndReadsNothing)
{
    const auto outside = dataFolder / "precious.dat";
    WriteFile(outside, "keep me");
    CTarifloadDoc doc(Environment(), true);
    FillSend(doc, 10);
    // The transfer's folder is dataFolder / "Drivers", so "../precious.dat" does lead to the file
    // outside, as its full path does.
    for (const std::string &bad : std::vector<std::string>{"../precious.dat", outside.string(), "..", "."}) {
        // Set again on each turn, because the send at the end of the loop stores a proper file
        // name here.
        ASSERT_TRUE(registry::write(RegistryRoot::CurrentUser, kPcLcrKey, "Data", platform::RegistryValue::string(bad)));
        CTarifloadDoc back(Environment(), true);
        // A read without active providers ends before it looks at "Data", and the check would then
        // prove nothing.
        registry::write(RegistryRoot::CurrentUser, kPcLcrKey, "ActiveProviderList",
                        platform::RegistryValue::binary(AsString(Hex("01 D0"))));
        ASSERT_EQ(Run(kJobRead, back), kResultOk) << bad;
        EXPECT_TRUE(back.m_pLcrTable.empty()) << bad;
        ASSERT_EQ(Run(kJobSend, doc), kResultOk) << bad;
        EXPECT_EQ(ReadFile(outside), "keep me") << bad;
    }
}

TEST_F(RegFileTransferTest, AReadWithoutActiveProvidersEndsAtOnceAndLeavesMissingValuesAlone)
{
    CTarifloadDoc back(Environment(), true);
    back.m_nTotalFallbackDepth = 7;
    back.m_wAvgConnMinutes = 3;
    // The name is valid and the file exists, so the table can stay empty only because the missing
    // provider list stops the read first.
    ASSERT_TRUE(registry::write(RegistryRoot::CurrentUser, kPcLcrKey, "Data", platform::RegistryValue::string("x.dat")));
    WriteFile(folder / "x.dat", "table");
    ASSERT_EQ(Run(kJobRead, back), kResultOk);
    EXPECT_EQ(back.m_nTotalFallbackDepth, 7);
    EXPECT_EQ(back.m_wAvgConnMinutes, 3);
    EXPECT_TRUE(back.m_pLcrTable.empty());
    EXPECT_EQ(view.progress, 1);
}

TEST_F(RegFileTransferTest, NoPreselectedProviderRemovesTheValueAndNoTableWritesNoFile)
{
    // Stored beforehand, so that its absence afterwards shows a removal and not just a value never
    // written.
    ASSERT_TRUE(registry::write(RegistryRoot::CurrentUser, kPcLcrKey, "PreselectedProvider",
                                platform::RegistryValue::number(0x3301)));
    CTarifloadDoc doc(Environment(), true);
    FillSend(doc, 0);
    for (ProviderRecord &r : doc.m_pProviderList)
        r.flags &= std::uint8_t(~ProviderRecord::kPreselected);
    ASSERT_EQ(Run(kJobSend, doc), kResultOk);
    // Only the two steps for the values count; a send with a table adds 100 to the range.
    EXPECT_EQ(view.range, 2);
    EXPECT_FALSE(Dword("PreselectedProvider"));
    EXPECT_TRUE(traces.Has("CInterfaceRegFile::no lcr table to send: all done"));
    EXPECT_FALSE(String("Data"));
}

TEST_F(RegFileTransferTest, AFileThatCannotBeCreatedFailsTheSendAndKeepsTheOldOne)
{
    CTarifloadDoc doc(Environment(), true);
    FillSend(doc, 10);
    ASSERT_EQ(Run(kJobSend, doc), kResultOk);
    // A folder in the place of the next file: it cannot be written.
    At(2, 3, 11, 0);
    // The table is written under the ".part" name first, so a folder of that name makes the
    // creation fail.
    std::filesystem::create_directories(folder / "11l034c00.dat.part");
    EXPECT_EQ(Run(kJobSend, doc), 0);
    ASSERT_EQ(view.failures.size(), 1u);
    EXPECT_EQ(view.failures[0], "Fehler bei der Übertragung: 00000061");
    // The old file and the value naming it go only once the new file is in place, so after a
    // failed send the previous table can still be found.
    EXPECT_EQ(String("Data"), "09l034c07.dat");
    EXPECT_TRUE(std::filesystem::exists(folder / "09l034c07.dat"));
}

} // namespace
} // namespace lcr::test
