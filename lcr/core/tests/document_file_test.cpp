/*
 * Checks how a document is stored as bytes and what loading, saving and creating one do to its
 * state. Most tests run Serialize on an in-memory archive, so they can compare or alter single
 * bytes and feed them to a second document; opening and saving go through real files in the
 * fixture's folders. The stored form is a 72-byte header, provider records of 13 bytes, exception
 * numbers and three RMA texts, with offsets in the header leading to each list.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "lcr/core/document_file.h"
#include "lcr/core/tests/lcr_fixtures.h"
#include "lcr/core/tlangde_texts.h"
#include "platform/files.h"

namespace lcr::test {
namespace {

class DocumentFileTest : public LcrDocTest {
protected:
    // A new document with the schedule of the file examples, 2.1.2001 14:30.
    void MakeExampleDocument(CTarifloadDoc &doc) {
        // OnNewDocument sets the schedule to tomorrow by the clock, so the fixed date has to be
        // assigned after it.
        doc.OnNewDocument();
        doc.m_dtSchedule = {2, 1, 2001, 30, 14};
    }
    std::string Stored(CTarifloadDoc &doc) {
        DocArchive ar{true, "test.tld", {}};
        doc.Serialize(ar);
        return ar.bytes;
    }
    // Serialize reports unusable bytes through the archive's refused flag, which becomes the
    // result here.
    bool Load(CTarifloadDoc &doc, const std::string &bytes) {
        DocArchive ar{false, "test.tld", bytes};
        doc.Serialize(ar);
        return !ar.refused;
    }
    // The new node is handed over to the document's list and not deleted here.
    static void AddException(CTarifloadDoc &doc, const std::string &number) {
        auto *e = new CChainString;
        e->m_strText = number;
        e->Link(doc.m_pExceptNumbers);
    }
    static std::vector<std::string> Exceptions(const CTarifloadDoc &doc) {
        std::vector<std::string> numbers;
        for (const CChainString *e = doc.m_pExceptNumbers; e; e = e->m_pNext)
            numbers.push_back(e->m_strText);
        return numbers;
    }
};

// The 78 bytes are the 72-byte header and three empty RMA texts of two bytes: "01 00" is a length
// that counts the ending zero, then that zero. With no list entries, the offsets at 0x30, 0x38 and
// 0x44 all hold 72. The schedule starts at 0x0E as little-endian words for day, month, year,
// minute and hour, so 2001 appears as D1 07.
TEST_F(DocumentFileTest, AnEmptyDocumentIsSeventyEightBytes) {
    CTarifloadDoc doc(Environment());
    MakeExampleDocument(doc);
    EXPECT_EQ(Stored(doc), AsString(Hex("48 00 00 00 05 00 00 00 02 00 01 00 01 00 02 00 "
                                        "01 00 D1 07 1E 00 0E 00 00 00 00 00 00 00 00 00 00 00 "
                                        "01 00 00 00 31 30 00 00 01 00 00 00 00 00 "
                                        "48 00 00 00 00 00 00 00 48 00 00 00 00 00 00 00 "
                                        "03 00 00 00 48 00 00 00 "
                                        "01 00 01 00 01 00")));
    EXPECT_EQ(host.focusCalls, 1);
}

// One record puts the exception numbers at 72 + 13 = 85, the length byte and four digits put the
// RMA texts at 90, and their six bytes end the file at 96. The low byte of each count and offset
// is enough to look at, as the values stay below 256.
TEST_F(DocumentFileTest, ListsFollowTheHeaderAtTheirOffsets) {
    WriteFile(ProgramFile("Provider.Lst"), RecordBytes({Record(0x33, 0xD0, 3, "Telekom")}));
    CTarifloadDoc doc(Environment());
    MakeExampleDocument(doc);
    AddException(doc, "0190");
    const ByteVector bytes = AsBytes(Stored(doc));
    ASSERT_EQ(bytes.size(), 96u);
    EXPECT_EQ(bytes[0x2C], 1);    // n
    EXPECT_EQ(bytes[0x30], 72);   // records
    EXPECT_EQ(bytes[0x34], 1);    // m
    EXPECT_EQ(bytes[0x38], 85);   // exception numbers
    EXPECT_EQ(bytes[0x44], 90);   // RMA texts
    EXPECT_EQ(ByteVector(bytes.begin() + 72, bytes.begin() + 85), AsBytes(RecordBytes({Record(0x33, 0xD0, 3, "Telekom")})));
    EXPECT_EQ(ByteVector(bytes.begin() + 85, bytes.begin() + 90), Hex("04 30 31 39 30"));
}

// Storing keeps the fourth byte zero, so "1234" is written as 31 32 33 00 and comes back as "123".
TEST_F(DocumentFileTest, TheCarrierPrefixFillsItsFourBytes) {
    struct Case {
        const char *prefix;
        const char *field;
        const char *loaded;
    } cases[] = {
        {"10", "31 30 00 00", "10"},
        {"123", "31 32 33 00", "123"},
        {"1234", "31 32 33 00", "123"},
        {"", "00 00 00 00", ""},
    };
    for (const Case &c : cases) {
        CTarifloadDoc doc(Environment(), true);
        doc.m_strCarrierPrefix = c.prefix;
        const std::string bytes = Stored(doc);
        EXPECT_EQ(bytes.substr(0x26, 4), AsString(Hex(c.field))) << c.prefix;
        CTarifloadDoc loaded(Environment(), true);
        ASSERT_TRUE(Load(loaded, bytes));
        EXPECT_EQ(loaded.m_strCarrierPrefix, c.loaded);
    }
    // A field without a zero is read as its four characters.
    CTarifloadDoc doc(Environment(), true);
    std::string bytes = Stored(doc);
    bytes.replace(0x26, 4, "1234");
    ASSERT_TRUE(Load(doc, bytes));
    EXPECT_EQ(doc.m_strCarrierPrefix, "1234");
}

// Many fields get values a new document does not have, so a stored field that loading misses makes
// the second set of bytes differ.
TEST_F(DocumentFileTest, SavedDocumentLoadsBackEqual) {
    WriteFile(ProgramFile("Provider.Lst"),
              RecordBytes({Record(0x33, 0xD0, 0, "Telekom"), Record(0x70, 0xD0, 0, "Arcor")}));
    CTarifloadDoc doc(Environment());
    MakeExampleDocument(doc);
    doc.m_pProviderList[1].flags = ProviderRecord::kSelected | ProviderRecord::kOption;
    doc.m_bLcrMode2 = true;
    doc.m_bPabxDownload = false;
    doc.m_nLcrMode = 1;
    doc.m_nTotalFallbackDepth = 7;
    doc.m_nCarrierFallbackDepth = 3;
    doc.m_dtReported = {5, 6, 2002, 7, 8};
    doc.m_wAvgConnSeconds = 45;
    doc.m_nFallbackMode = 2;
    doc.m_nBaseMode = 1;
    doc.m_nBaseMode2 = 1;
    doc.m_bBaseOption2 = false;
    doc.m_bRmaEnabled = true;
    doc.m_strRma1 = "0711";
    // The byte 0xE4 lies outside ASCII and has to come back unchanged.
    doc.m_strRma3 = "\xE4rger";
    AddException(doc, "0190");
    AddException(doc, "11833");
    const std::string bytes = Stored(doc);

    ASSERT_TRUE(doc.OnSaveDocument(DataFile("saved.tld")));
    EXPECT_EQ(ReadFile(DataFile("saved.tld")), bytes);

    CTarifloadDoc loaded(Environment());
    loaded.OnNewDocument();
    ASSERT_TRUE(loaded.OnOpenDocument(DataFile("saved.tld")));
    EXPECT_EQ(Stored(loaded), bytes);
    EXPECT_EQ(Exceptions(loaded), (std::vector<std::string>{"0190", "11833"}));
    EXPECT_EQ(loaded.m_nSelectedProviders, 2);
    EXPECT_FALSE(loaded.IsModified());
}

// A 60-byte header ends before 0x3C, so it has no base modes, base options or RMA offset. Loading
// still accepts it and must reset these fields, which is why the target starts with other values.
TEST_F(DocumentFileTest, ASixtyByteHeaderHasBaseOptionsOnAndNoRmaTexts) {
    CTarifloadDoc doc(Environment(), true);
    AddException(doc, "0190");
    std::string bytes = Stored(doc);
    bytes[0] = 60;
    bytes.erase(60, 12); // the fields from 0x3C on
    // The lists move up by the 12 bytes.
    bytes[0x30] = 60;
    // The file has no records, so both lists start at 60. The RMA texts still follow the number,
    // but no offset leads to them.
    bytes[0x38] = 60;

    CTarifloadDoc loaded(Environment(), true);
    loaded.m_nBaseMode = 1;
    loaded.m_bBaseOption1 = false;
    loaded.m_bRmaEnabled = true;
    loaded.m_strRma2 = "old";
    ASSERT_TRUE(Load(loaded, bytes));
    EXPECT_EQ(loaded.m_nBaseMode, 0);
    EXPECT_TRUE(loaded.m_bBaseOption1);
    EXPECT_TRUE(loaded.m_bBaseOption2);
    EXPECT_FALSE(loaded.m_bRmaEnabled);
    EXPECT_EQ(loaded.m_strRma2, "");
    EXPECT_EQ(Exceptions(loaded), std::vector<std::string>{"0190"});
}

// Loading twice without OnNewDocument in between has to replace the list; appending would leave
// three numbers.
TEST_F(DocumentFileTest, OpeningTwiceKeepsTheSecondFilesExceptionNumbersOnly) {
    CTarifloadDoc first(Environment(), true);
    AddException(first, "0190");
    AddException(first, "0137");
    CTarifloadDoc second(Environment(), true);
    AddException(second, "11880");

    CTarifloadDoc doc(Environment(), true);
    ASSERT_TRUE(Load(doc, Stored(first)));
    ASSERT_TRUE(Load(doc, Stored(second)));
    EXPECT_EQ(Exceptions(doc), std::vector<std::string>{"11880"});
}

// Values out of range do not make the file unusable; they move to the nearest end of the range.
// Mode 7 becomes 2, total depth 15 becomes 10 and carrier depth 0 becomes 1. The second load tries
// the other ends: total depth 0 stays 0 and carrier depth 9 becomes 4.
TEST_F(DocumentFileTest, LoadedValuesAreHeldToTheirRanges) {
    CTarifloadDoc doc(Environment(), true);
    ByteVector bytes = AsBytes(Stored(doc));
    auto put16 = [&bytes](std::size_t at, std::uint16_t v) {
        bytes[at] = std::uint8_t(v);
        bytes[at + 1] = std::uint8_t(v >> 8);
    };
    put16(0x08, 7);  // mode
    put16(0x0A, 15); // total depth
    put16(0x0C, 0);  // carrier depth
    put16(0x2A, 9);  // fallback mode
    put16(0x3C, 3);  // base mode
    put16(0x3E, 2);  // base mode 2
    ASSERT_TRUE(Load(doc, AsString(bytes)));
    EXPECT_EQ(doc.m_nLcrMode, 2);
    EXPECT_EQ(doc.m_nTotalFallbackDepth, 10);
    EXPECT_EQ(doc.m_nCarrierFallbackDepth, 1);
    EXPECT_EQ(doc.m_nFallbackMode, 2);
    EXPECT_EQ(doc.m_nBaseMode, 1);
    EXPECT_EQ(doc.m_nBaseMode2, 1);

    put16(0x0A, 0);
    put16(0x0C, 9);
    ASSERT_TRUE(Load(doc, AsString(bytes)));
    EXPECT_EQ(doc.m_nTotalFallbackDepth, 0);
    EXPECT_EQ(doc.m_nCarrierFallbackDepth, 4);
}

// A length byte holds at most 255. An exception number can use all of it, while an RMA text spends
// one on its ending zero and keeps 254 characters. The empty second text shows that reading still
// finds the next text after a cut one.
TEST_F(DocumentFileTest, TextsTooLongForTheirLengthByteAreCut) {
    CTarifloadDoc doc(Environment(), true);
    AddException(doc, std::string(300, '1'));
    doc.m_strRma1 = std::string(300, 'x');
    CTarifloadDoc loaded(Environment(), true);
    ASSERT_TRUE(Load(loaded, Stored(doc)));
    EXPECT_EQ(Exceptions(loaded), std::vector<std::string>{std::string(255, '1')});
    EXPECT_EQ(loaded.m_strRma1, std::string(254, 'x'));
    EXPECT_EQ(loaded.m_strRma2, "");
}

// Each case breaks one thing in a good file. A refused open must leave the document storing the
// same bytes as before, so nothing read ahead of the damage may reach it, and must show one
// message.
TEST_F(DocumentFileTest, ADamagedFileIsRefusedWholeAndTheDocumentKeepsWhatItHad) {
    WriteFile(ProgramFile("Provider.Lst"), RecordBytes({Record(0x33, 0xD0, 3, "Telekom")}));
    CTarifloadDoc source(Environment(), true);
    source.m_pProviderList = {Record(0x33, 0xD0, 1, "Telekom")};
    source.m_nProviders = 1;
    AddException(source, "0190");
    source.m_strRma1 = "0711";
    const ByteVector good = AsBytes(Stored(source));
    // These 100 bytes fix the positions altered below: records at 72, the exception number at 85
    // and the RMA texts at 90.
    ASSERT_EQ(good.size(), 72u + 13 + 5 + 6 + 2 + 2);

    auto with = [&good](std::size_t at, std::uint8_t value) {
        ByteVector bytes = good;
        bytes[at] = value;
        return bytes;
    };
    auto cut = [&good](std::size_t length) { return ByteVector(good.begin(), good.begin() + std::ptrdiff_t(length)); };
    // Nine records would need 117 bytes from 72 on, past the end at 100. A 0x10 in the second byte
    // of an offset adds 4096 to it. A length of 200 at 85 or 30 at 90 also runs past the end.
    struct Case {
        const char *what;
        ByteVector bytes;
    } cases[] = {
        {"three bytes", cut(3)},
        {"header cut short", cut(50)},
        {"other header length", with(0, 64)},
        {"records cut short", cut(80)},
        {"more records than the file holds", with(0x2C, 9)},
        {"records offset outside", with(0x31, 0x10)},
        {"more exception numbers than the file holds", with(0x34, 40)},
        {"exception number running past the end", with(85, 200)},
        {"exception offset outside", with(0x39, 0x10)},
        {"RMA offset outside", with(0x45, 0x10)},
        {"RMA text running past the end", with(90, 30)},
        {"RMA texts cut short", cut(93)},
    };
    for (const Case &c : cases) {
        CTarifloadDoc doc(Environment());
        MakeExampleDocument(doc);
        doc.m_nLcrMode = 1;
        AddException(doc, "11833");
        const std::string before = Stored(doc);
        WriteFile(DataFile("damaged.tld"), AsString(c.bytes));
        // The prompter keeps its messages over all cases, so the count is taken anew before each
        // open.
        const std::size_t asked = prompter.Asked().size();
        EXPECT_FALSE(doc.OnOpenDocument(DataFile("damaged.tld"))) << c.what;
        EXPECT_EQ(Stored(doc), before) << c.what;
        ASSERT_EQ(prompter.Asked().size(), asked + 1) << c.what;
        EXPECT_EQ(prompter.Asked().back().text, TlangdeTable().text(kTextNotADocument)) << c.what;
    }
}

// Writing fails as on a full disk. The old file must stay byte for byte, and the document must
// remain modified so that its changes still count as unsaved.
TEST_F(DocumentFileTest, AFailedSaveKeepsTheOldFile) {
    CTarifloadDoc doc(Environment(), true);
    ASSERT_TRUE(doc.OnSaveDocument(DataFile("kept.tld")));
    const std::string old = ReadFile(DataFile("kept.tld"));
    doc.m_nLcrMode = 0;
    doc.SetModifiedFlag();
    {
        platform::ScopedWriteFunction failing([](int, const char *, std::size_t) -> long {
            errno = ENOSPC;
            return -1;
        });
        EXPECT_FALSE(doc.OnSaveDocument(DataFile("kept.tld")));
    }
    EXPECT_EQ(ReadFile(DataFile("kept.tld")), old);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_NE(prompter.Asked()[0].text.find("konnte nicht gespeichert werden"), std::string::npos);
}

// A loaded file supplies flags, not providers. Its 33 D3 matches the document's 33 D0 although the
// low half of the second byte differs, and the document keeps its own code. The file's 55 D0 is
// not added, and 70 D0, which the file lacks, loses its flag.
TEST_F(DocumentFileTest, LoadingTakesTheFilesSelectionOnlyForKnownProviders) {
    WriteFile(ProgramFile("Provider.Lst"),
              RecordBytes({Record(0x33, 0xD0, 0, "Telekom"), Record(0x70, 0xD0, 1, "Arcor")}));
    CTarifloadDoc file(Environment(), true);
    file.m_pProviderList = {Record(0x33, 0xD3, 3, "Telekom"), Record(0x55, 0xD0, 1, "Unknown")};
    file.m_nProviders = 2;

    CTarifloadDoc doc(Environment());
    ASSERT_TRUE(Load(doc, Stored(file)));
    ASSERT_EQ(doc.m_pProviderList.size(), 2u);
    EXPECT_EQ(doc.m_pProviderList[0].flags, 3);   // matched under the mask
    EXPECT_EQ(doc.m_pProviderList[0].code[1], 0xD0);
    EXPECT_EQ(doc.m_pProviderList[1].flags, 0);   // not in the file: cleared
    EXPECT_EQ(doc.m_nSelectedProviders, 1);
}

TEST_F(DocumentFileTest, ANewDocumentTakesTheProfileAndTomorrow) {
    platform::AppProfile profile = platform::AppProfile::inRegistry("Dravo", "Tarifload");
    ASSERT_TRUE(profile.writeString("Preferences", "Extern Call Prefix", "0"));
    ASSERT_TRUE(profile.writeString("Preferences", "MSN", "4711"));
    ASSERT_TRUE(profile.writeInt("Preferences", "PABX Connected", 1));
    CTarifloadDoc doc(Environment(), true);
    doc.SetModifiedFlag();
    AddException(doc, "0190");
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.m_strServerNumber, kDefaultLcrServerNumber);
    EXPECT_EQ(doc.m_strExternPrefix, "0");
    EXPECT_EQ(doc.m_strMsn, "4711");
    EXPECT_TRUE(doc.m_bPabxConnected);
    // A day is 86400000 ms, so the schedule is 3 January 2001, 14:30 UTC. The expected value uses
    // the same toWallTime conversion instead of a fixed hour.
    const platform::WallTime tomorrow = platform::toWallTime(clock.epochMs() + 86400000, true);
    EXPECT_EQ(doc.m_dtSchedule, (LcrDateTime{std::uint16_t(tomorrow.day), std::uint16_t(tomorrow.month),
                                             std::uint16_t(tomorrow.year), std::uint16_t(tomorrow.minute),
                                             std::uint16_t(tomorrow.hour)}));
    EXPECT_EQ(doc.m_pExceptNumbers, nullptr);
    EXPECT_FALSE(doc.IsModified());
}

} // namespace
} // namespace lcr::test
