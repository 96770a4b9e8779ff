// Loading and saving whole configurations in the document file, per edition and file
// layout, and what a failed load or save reports.

#include <gtest/gtest.h>

#include "data/all/cdata_all.h"
#include "data/all/tests/all_fixture.h"
#include "data/cdata_file_exram.h"
#include "data/records/directories.h"
#include "data/records/end_point_int.h"
#include "data/records/end_points.h"
#include "data/records/global.h"
#include "data/records/lcr.h"
#include "data/records/number_records.h"
#include "data/records/ports.h"
#include "data/records/timer_variant.h"
#include "data/records/tln_lst.h"

using namespace all::testing;
using Result = CData_All::FileResult;

namespace {

// Changes one field of each part a configuration document keeps.
void EditConfiguration(CData_All &all)
{
    // The values must differ from those of a fresh configuration, otherwise a part lost in saving
    // or loading would go unnoticed.
    all.Global().sSvcMsnInt = "58";
    Get<CData_PortS0>(all, 0x07000000)->fLongCabel = 1;
    Get<CData_EndPointExtS0>(all, 0x0E000302)->sMsnExt = "5551234";
    Get<CData_EndPointInt>(all, 0x0F000100)->fKeyPad = 1;
    Get<CData_TlnLst>(all, 0x12000301)->sMsnInt[2] = "21";
    Get<CData_TimerVariant>(all, 0x15000103)->iHour[0] = 7;
    Get<CData_DialFilterDeny>(all, 0x18000004)->sMsnExt = "0190";
    Get<CData_DialFilterEmergency>(all, 0x1A000001)->sMsnExt = "112";
    auto *call = Get<CData_DirectCall>(all, 0x1B000002);
    call->sMsnInt = "10";
    call->sMsnExt = "0301234";
    call->fActiv = 1;
}

} // namespace

// The first argument of MoveFile gives the direction, 2 to save and 0 to load. The asserts stop
// the test early, as a load after a failed save would say nothing.
TEST(DocumentFile, ConfigurationRoundTrip)
{
    Context context;
    UseDocument();
    CData_All saved;
    EditConfiguration(saved);
    ASSERT_EQ(saved.MoveFile(2, 0), Result::Done);
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the file begins with the global section, whose name is made of record and id.
    EXPECT_EQ(ReadText("all.Elg").rfind("\r\n[Global_03000000]\r\n", 0), 0u);
    CData_All loaded;
    ASSERT_EQ(loaded.MoveFile(0, 0), Result::Done);
    EXPECT_TRUE(loaded == saved);
    // The direct call is checked on its own as well, so the result does not rest on the comparison
    // operator alone.
    EXPECT_EQ(Get<CData_DirectCall>(loaded, 0x1B000002)->sMsnExt, "0301234");
}

// The loading configuration starts without the module, so it has no slot for subscriber 0x0F020700
// (place 2, port 7). Model and modules must therefore be taken from the file and the slots made
// before the subscribers are read. The 12 base ports and the 8 of the module give the 20 expected.
TEST(DocumentFile, ModelAndModulesOfTheFileDecideTheSlots)
{
    Context context;
    UseDocument();
    CData_All saved;
    saved.Modul().eModulType[1] = 5; // 8 a/b on place 2
    // Makes the records of the new module; the next line depends on one of them.
    saved.Validate();
    Get<CData_EndPointInt>(saved, 0x0F020700)->sMsnInt = "99";
    ASSERT_EQ(saved.MoveFile(2, 0), Result::Done);
    CData_All loaded;
    ASSERT_EQ(loaded.MoveFile(0, 0), Result::Done);
    EXPECT_EQ(loaded.Ports().GetCount(), 20u);
    ASSERT_NE(Get<CData_EndPointInt>(loaded, 0x0F020700), nullptr);
    EXPECT_EQ(Get<CData_EndPointInt>(loaded, 0x0F020700)->sMsnInt, "99");
}

// The records are written one by one because saving the whole configuration uses the newer section
// names, [Global_03000000] in place of [Global_00000000]. Loading is called as usual and has to
// recognise the layout from the file.
TEST(DocumentFile, OldLayoutIsReadWhole)
{
    Context context;
    UseDocument();
    CData_All source;
    Get<CData_PortAb>(source, 0x08000500)->ePortAbType = 2;
    Get<CData_EndPointInt>(source, 0x0F000500)->sMsnInt = "66";
    source.Global().sSvcMsnInt = "57";
    {
        // The older layout: type digits "00" in every section name.
        CData_FileExRam file("all.Elg");
        ASSERT_TRUE(file.Open(0));
        source.Global().MoveFile(file, 1, 1);
        source.Modul().MoveFile(file, 1, 1);
        source.Ports().MoveFile(file, 1, 1);
        source.EndPointsInt().MoveFile(file, 1, 1);
        // The file must be closed before the configuration opens the same document for loading.
        ASSERT_TRUE(file.Close());
    }
    EXPECT_NE(ReadText("all.Elg").find("[Global_00000000]"), std::string::npos);
    CData_All loaded;
    ASSERT_EQ(loaded.MoveFile(0, 0), Result::Done);
    EXPECT_EQ(loaded.Global().sSvcMsnInt, "57");
    EXPECT_EQ(Get<CData_PortAb>(loaded, 0x08000500)->ePortAbType, 2);
    EXPECT_EQ(Get<CData_EndPointInt>(loaded, 0x0F000500)->sMsnInt, "66");
}

// Each failure has its own result: no file, a file that is not text, and a target that cannot be
// written. The edited number lets the comparison show whether a failed load reset or partly filled
// the configuration.
TEST(DocumentFile, FailuresAreReportedAndChangeNothing)
{
    Context context;
    CData_All all;
    Get<CData_EndPointInt>(all, 0x0F000000)->sMsnInt = "12";
    const CData_All before(all);
    UseDocument("absent.Elg");
    EXPECT_EQ(all.MoveFile(0, 0), Result::Missing);
    EXPECT_TRUE(all == before);
    // The length is given because a string built from the bare literal would end at the zero byte.
    // That byte is at offset 29, so 32 bytes include it.
    WriteText("binary.Elg", std::string("\r\n[Global_03000000]\r\neMohSel=\0EXT\r\n", 32));
    UseDocument("binary.Elg");
    EXPECT_EQ(all.MoveFile(0, 0), Result::Unreadable);
    EXPECT_TRUE(all == before);
    // The folder does not exist, so the file cannot be created. Saving the display texts reports
    // the same result.
    UseDocument("no-such-folder/all.Elg");
    EXPECT_EQ(all.MoveFile(2, 0), Result::SaveFailed);
    EXPECT_EQ(all.MoveFileDisplay(2), Result::SaveFailed);
}

// An older document keeps the speed dial as a plain number list. Its entries fill the slots by
// position: sMsnExt00 goes to slot 0 and sMsnExt01 to slot 1.
TEST(DocumentFile, SpeedDialRoundTripAndOldNumberList)
{
    Context context({.edition = Edition::DialInd});
    UseDocument();
    CData_All saved;
    auto *entry = Get<CData_DialInd>(saved, 0x1C000007);
    entry->sMsnExt = "0301234";
    entry->sNotice = "Praxis";
    ASSERT_EQ(saved.MoveFile(2, 0), Result::Done);
    CData_All loaded;
    ASSERT_EQ(loaded.MoveFile(0, 0), Result::Done);
    EXPECT_TRUE(loaded == saved);

    WriteText("all.Elg", "\r\n[LstMsn_00000002]\r\nsMsnExt00=0301234\r\nsMsnExt01=0407\r\n");
    CData_All old;
    ASSERT_EQ(old.MoveFile(0, 0), Result::Done);
    EXPECT_EQ(Get<CData_DialInd>(old, 0x1C000000)->sMsnExt, "0301234");
    EXPECT_EQ(Get<CData_DialInd>(old, 0x1C000001)->sMsnExt, "0407");
}

// Carriers can be stored as records with name and number, or as a bare number list. Both describe
// slot 0 here but with different numbers, so the number found tells which one was read: 01019 from
// the records, 01033 from the list.
TEST(DocumentFile, CallByCallPrefersTheFirstLayout)
{
    Context context({.edition = Edition::Lcr});
    UseDocument();
    CData_All saved;
    Get<CData_LcrCarrier>(saved, 0x1F000003)->sName = "Tel";
    Get<CData_LcrCarrier>(saved, 0x1F000003)->sMsn = "01019";
    Get<CData_LcrExcept>(saved, 0x20000001)->sMsnExt = "0800";
    saved.LcrGlobal().fLcrCallByCall = 1;
    ASSERT_EQ(saved.MoveFile(2, 0), Result::Done);
    CData_All loaded;
    ASSERT_EQ(loaded.MoveFile(0, 0), Result::Done);
    EXPECT_TRUE(loaded == saved);

    // Both carrier layouts present: layout 1 is read.
    WriteText("all.Elg", "\r\n[LcrCarrier_00000000]\r\nsName=Tel\r\nsMsn=01019\r\n"
                         "\r\n[LstMsn_00000003]\r\nsMsnExt00=01033\r\n");
    CData_All both;
    ASSERT_EQ(both.MoveFile(0, 0), Result::Done);
    EXPECT_EQ(Get<CData_LcrCarrier>(both, 0x1F000000)->sMsn, "01019");
    EXPECT_EQ(Get<CData_LcrCarrier>(both, 0x1F000000)->sName, "Tel");
    // Only the number list: layout 2.
    WriteText("all.Elg", "\r\n[LstMsn_00000003]\r\nsMsnExt00=01033\r\n");
    // A new object is used so that nothing from the previous load can remain in the slot.
    CData_All numbers;
    ASSERT_EQ(numbers.MoveFile(0, 0), Result::Done);
    EXPECT_EQ(Get<CData_LcrCarrier>(numbers, 0x1F000000)->sMsn, "01033");
}

// Sections are read in order until one has no number. Section 4 has only a name, so reading ends
// there and Beta in section 5 is not loaded. Section 2 has no name and gets A_000. The three
// entries are then sorted by name and numbered from 0, which puts A_000 ahead of Mike and Zeta.
TEST(DocumentFile, PhonebookStopsAtTheFirstGapAndNamesTheUnnamed)
{
    Context context({.edition = Edition::DialName});
    UseDocument();
    WriteText("all.Elg", "\r\n[DialName_1]\r\nMsn=111\r\nName=Zeta\r\n"
                         "\r\n[DialName_2]\r\nMsn=222\r\n"
                         "\r\n[DialName_3]\r\nMsn=333\r\nName=Mike\r\n"
                         "\r\n[DialName_4]\r\nName=NoNumber\r\n"
                         "\r\n[DialName_5]\r\nMsn=555\r\nName=Beta\r\n");
    CData_All all;
    ASSERT_EQ(all.MoveFile(0, 0), Result::Done);
    ASSERT_EQ(all.GetDialNameCount(), 3u);
    std::vector<std::string> entries;
    for (CData *d = all.DialName().GetFirst(); d; d = all.DialName().GetNext()) {
        auto *entry = static_cast<CData_DialName *>(d);
        entries.push_back(std::to_string(entry->Index()) + ":" + entry->sName + "=" + entry->sMsnExt);
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"0:A_000=222", "1:Mike=333", "2:Zeta=111"}));

    // The name given to the unnamed entry is saved like any other, so the reloaded phonebook is
    // equal.
    ASSERT_EQ(all.MoveFile(2, 0), Result::Done);
    CData_All loaded;
    ASSERT_EQ(loaded.MoveFile(0, 0), Result::Done);
    EXPECT_TRUE(loaded == all);
}

// The display texts have their own load and save calls and are not part of MoveFile.
TEST(DocumentFile, DisplayTextsInTheirOwnFile)
{
    Context context;
    UseDocument("texts.dis");
    CData_All saved;
    for (int i = 0; i < 3; ++i) {
        auto text = std::make_unique<CData_Display>(i);
        text->sText = "Text " + std::to_string(i);
        saved.Displays().Add(std::move(text));
    }
    saved.DisplayGlobal().sCharSet = "ABC";
    ASSERT_EQ(saved.MoveFileDisplay(2), Result::Done);
    CData_All loaded;
    ASSERT_EQ(loaded.MoveFileDisplay(0), Result::Done);
    ASSERT_EQ(loaded.GetDisplayCount(), 3u);
    // The lists are compared directly because the comparison of whole configurations leaves the
    // display texts out.
    EXPECT_TRUE(loaded.Displays() == saved.Displays());
    EXPECT_EQ(loaded.DisplayGlobal().sCharSet, "ABC");
}
