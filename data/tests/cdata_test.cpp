/*
 * Checks how object ids are packed, how names and section titles follow from them, what the record
 * base class does by default, and how a list of numbers travels through a document file. The file
 * case writes, closes and reopens before it reads, in that order, and compares the lists by value.
 */
#include "data/cdata.h"

#include <gtest/gtest.h>

#include "data/cdata_lstmsn.h"
#include "data/object_id.h"
#include "test_record.h"
#include "trace_capture.h"

TEST(ObjectId, PacksTypeIndexBytesAndListBit)
{
    EXPECT_EQ(ObjectId::Make(ObjType::EndPointInt, 1, 2, 3), 0x0F010203u);
    // An entry number fills the low two bytes together: 300 is 0x012C.
    EXPECT_EQ(ObjectId::MakeEntry(ObjType::DialName, 300), 0x2300012Cu);
    // The list mark is the top bit, so type 0x07 becomes 0x87, and TypeOf has to mask it out
    // again.
    EXPECT_EQ(ObjectId::ListOf(ObjType::PortS0), 0x87000000u);
    EXPECT_EQ(ObjectId::TypeOf(0x87000000u), ObjType::PortS0);
    EXPECT_TRUE(ObjectId::IsList(0x87000000u));
    EXPECT_FALSE(ObjectId::IsList(0x07010200u));
    EXPECT_EQ(ObjectId::IndexA(0x0F010203u), 1);
    EXPECT_EQ(ObjectId::IndexB(0x0F010203u), 2);
    EXPECT_EQ(ObjectId::IndexC(0x0F010203u), 3);
    EXPECT_EQ(ObjectId::Entry(0x2300012Cu), 300);
}

TEST(CData, NameAndLegacySectionFollowTheId)
{
    TestRecord r(0x0F010203);
    r.SetName("EndPointInt");
    EXPECT_EQ(r.GetName(), "EndPointInt_0F010203");
    EXPECT_EQ(r.GetSection(0, 0).View(), "EndPointInt_0F010203");
    // With 1 as first argument the type byte is replaced by the second argument: 0F010203 becomes
    // 00010203 or 02010203.
    EXPECT_EQ(r.GetSection(1, 0).View(), "EndPointInt_00010203");
    EXPECT_EQ(r.GetSection(1, 2).View(), "EndPointInt_02010203");
    r.SetId(0x12000001);
    r.SetName("TlnLst");
    EXPECT_EQ(r.GetSection(1, 2).View(), "TlnLst_02000001");
}

TEST(CData, BaseOperationsGiveTheirDefaultsAndTraceWhatIsMissing)
{
    TraceCapture trace;
    TestRecord r(0x03000000, "x", 7);
    std::uint8_t block[4] = {};
    // The CData:: prefix bypasses virtual dispatch, so the base version runs even where TestRecord
    // overrides it. The trace still starts with TestRecord, the class of the actual object.
    EXPECT_EQ(r.CData::MoveBlock(0, block, 0), 0);
    EXPECT_EQ(r.CData::Transform(1), 0);
    EXPECT_EQ(r.CData::GetColumnText(4), "Inf 4");
    EXPECT_EQ(r.CData::GetColumnWidth(0), 0);
    EXPECT_EQ(r.TraceContents(2), 1);
    EXPECT_EQ(trace.lines(), (std::vector<std::string>{"TestRecord: MoveBlock() Not implemented!",
                                                       "TestRecord: Transform() Not implemented!",
                                                       "CData: x  7  "}));
}

TEST(CData, EqualityIsByValueAndInequalityItsNegation)
{
    TestRecord a(5, "A"), b(5, "A"), c(5, "B");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a != c);
}

TEST(CData_LstMsn, WritesEveryKeyAndReadsThroughTheNumberFilter)
{
    const std::string path = "msn.doc";
    CData_LstMsn list(3, 2);
    EXPECT_EQ(list.GetName(), "LstMsn_00000002");
    // Slot 1 stays empty so that an empty entry makes the trip through the file too.
    list.GetAt(0) = "0301234";
    list.GetAt(2) = "99";
    {
        CData_FileExRam file(path);
        ASSERT_EQ(file.Open(0), 1);
        EXPECT_EQ(list.MoveFile(file, 1, 0), 1);
        ASSERT_EQ(file.Close(), 1);
    }
    auto copy = list.NewDeepCopy();
    EXPECT_TRUE(*copy == list);

    CData_LstMsn back(3, 2);
    // Reading must overwrite this with the stored empty entry; a reader that skipped empty values
    // would leave it standing and fail the comparison.
    back.GetAt(1) = "stale";
    {
        CData_FileExRam file(path);
        ASSERT_EQ(file.Open(1), 1);
        EXPECT_EQ(back.MoveFile(file, 0, 0), 1);
    }
    EXPECT_TRUE(back == list);

    // Over 20 digits, or a longer value cut at 30 characters, reads as empty.
    {
        CData_FileExRam file(path);
        ASSERT_EQ(file.Open(0), 1);
        file.PutString("LstMsn_00000002", "sMsnExt00", std::string(25, '1'));
        // The filter drops the letter and keeps the digits, giving "123".
        file.PutString("LstMsn_00000002", "sMsnExt01", "12a3");
        ASSERT_EQ(file.Close(), 1);
        ASSERT_EQ(file.Open(1), 1);
        back.MoveFile(file, 0, 0);
    }
    EXPECT_EQ(back.GetAt(0), "");
    EXPECT_EQ(back.GetAt(1), "123");
    // No key was put for slot 2 this time, and the "99" from the earlier read must not survive.
    EXPECT_EQ(back.GetAt(2), "");
}
