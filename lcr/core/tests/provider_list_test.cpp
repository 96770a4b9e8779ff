/*
 * Follows the provider list through the life of a document: read when the document is made,
 * changed by downloads or by hand, and written back when the document ends. Many tests therefore
 * put the document in a block of its own and look at the file after the closing brace. The state
 * of the list file decides whether that write happens. The remaining tests cover the cap on
 * selected providers and the lookup from a charge block to its provider's record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "lcr/core/tests/lcr_fixtures.h"
#include "platform/files.h"

namespace lcr::test {
namespace {

using Flags = std::vector<int>;

// Flags are compared as plain numbers: 1 is a selected provider, 3 one that is preselected as
// well, 0 neither.
Flags FlagsOf(const CTarifloadDoc &doc) {
    Flags flags;
    for (const ProviderRecord &record : doc.m_pProviderList)
        flags.push_back(record.flags);
    return flags;
}

class ProviderListTest : public LcrDocTest {};

TEST_F(ProviderListTest, TheSelectionIsCappedByTheFeatureWord) {
    const ProviderRecord a = Record(0x70, 0xD0, 1, "A"), b = Record(0x19, 0xD0, 1, "B"),
                         c = Record(0x11, 0xD0, 1, "C"), national = Record(0x33, 0xD0, 0, "Telekom"),
                         preselected = Record(0x50, 0xD0, 3, "P");
    struct Case {
        const char *what;
        std::vector<ProviderRecord> records;
        Flags flags;
        int selected;
    } cases[] = {
        // One place stays free for the national operator, which takes it.
        {"no preselected provider", {a, b, c, national}, {1, 1, 0, 3}, 3},
        {"national operator first", {national, a, b, c}, {3, 1, 1, 0}, 3},
        // A preselected provider ends the reserve from its own record on.
        {"preselected first", {preselected, a, b, c}, {3, 1, 1, 0}, 3},
        {"preselected last", {a, b, c, preselected}, {1, 1, 0, 3}, 3},
        {"no national operator", {a, b, c}, {1, 1, 0}, 2},
    };
    for (const Case &c : cases) {
        // The cap is 3 here. In the first case a and b take two places, c is turned down because
        // the third is reserved, and the national operator takes it with flags 3. With neither a
        // national nor a preselected provider the reserved place stays empty, so only two are
        // selected.
        CTarifloadDoc doc(Environment(3), true);
        const std::string bytes = RecordBytes(c.records);
        ASSERT_EQ(doc.AnalyzeProviderList(Bytes(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size())), 1);
        EXPECT_EQ(FlagsOf(doc), c.flags) << c.what;
        EXPECT_EQ(doc.m_nSelectedProviders, c.selected) << c.what;
        EXPECT_EQ(doc.m_nProviders, int(c.records.size())) << c.what;
    }
}

TEST_F(ProviderListTest, IsReadFromTheProgramFolderAndWrittenToTheDataFolder) {
    // Both records start with flags 0. Reading the list already turns the national operator's into
    // 3, as no other provider is preselected.
    WriteFile(ProgramFile("Provider.Lst"), RecordBytes({Record(0x33, 0xD0, 0, "Telekom"), Record(0x70, 0xD0, 0, "A")}));
    {
        CTarifloadDoc doc(Environment());
        EXPECT_EQ(doc.m_fileProviderList.state, ProviderListFile::State::Open);
        EXPECT_EQ(FlagsOf(doc), (Flags{3, 0}));
        // Changed directly in the list; the document's end has to carry it into the data folder.
        doc.m_pProviderList[1].flags = 1;
    }
    EXPECT_EQ(ReadFile(DataFile("Provider.Lst")),
              RecordBytes({Record(0x33, 0xD0, 3, "Telekom"), Record(0x70, 0xD0, 1, "A")}));
    // The data folder's copy is read first from then on.
    CTarifloadDoc again(Environment());
    EXPECT_EQ(FlagsOf(again), (Flags{3, 1}));
}

TEST_F(ProviderListTest, AListOfTheWrongLengthIsRefusedAndLeftAlone) {
    // 27 bytes are no valid list length. The content does not matter, as long as it can be
    // recognised afterwards.
    const std::string damaged(27, 'x');
    WriteFile(DataFile("Provider.Lst"), damaged);
    {
        CTarifloadDoc doc(Environment());
        EXPECT_EQ(doc.m_nProviders, 0);
        EXPECT_TRUE(doc.m_pProviderList.empty());
        EXPECT_EQ(doc.m_fileProviderList.state, ProviderListFile::State::Refused);
        // Even a list taken later does not go over the user's file.
        doc.OnNewLCRTable(Image({{0x33, 0xD0, "Telekom"}}), false);
        // The new list is in use in memory although the file was refused; the Refused state holds
        // back only the write at the end.
        EXPECT_EQ(doc.m_nProviders, 1);
    }
    EXPECT_EQ(ReadFile(DataFile("Provider.Lst")), damaged);
}

TEST_F(ProviderListTest, WithoutAListTheFirstDownloadIsOfferedAndAListIsWrittenAtTheEnd) {
    {
        CTarifloadDoc doc(Environment());
        EXPECT_EQ(doc.m_fileProviderList.state, ProviderListFile::State::NotOpen);
        // While there is no list, each check asks the host and returns its answer, hence two
        // questions so far. Once a table has brought a list, the check succeeds without asking
        // again.
        host.firstDownloadAnswer = false;
        EXPECT_EQ(doc.CheckProviderList(), 0);
        host.firstDownloadAnswer = true;
        EXPECT_EQ(doc.CheckProviderList(), 1);
        EXPECT_EQ(host.firstDownloads, 2);
        doc.OnNewLCRTable(Image({{0x33, 0xD0, "Telekom"}}), false);
        EXPECT_EQ(doc.CheckProviderList(), 1);
        EXPECT_EQ(host.firstDownloads, 2);
    }
    EXPECT_EQ(ReadFile(DataFile("Provider.Lst")), RecordBytes({Record(0x33, 0xD0, 3, "Telekom")}));
}

TEST_F(ProviderListTest, WithoutAListNothingIsWrittenAtTheEnd) {
    { CTarifloadDoc doc(Environment()); }
    // The document had no list to save, so it must not leave an empty file behind, which a later
    // start would find.
    EXPECT_FALSE(std::filesystem::exists(DataFile("Provider.Lst")));
}

TEST_F(ProviderListTest, ATemporaryDocumentNeverTouchesTheFile) {
    const std::string list = RecordBytes({Record(0x33, 0xD0, 3, "Telekom")});
    WriteFile(DataFile("Provider.Lst"), list);
    {
        // The second argument makes the document temporary: it starts without the list on disk,
        // and the one it takes from the image is gone with it.
        CTarifloadDoc doc(Environment(), true);
        EXPECT_TRUE(doc.m_pProviderList.empty());
        doc.OnNewLCRTable(Image({{0x70, 0xD0, "A"}}), false);
    }
    EXPECT_EQ(ReadFile(DataFile("Provider.Lst")), list);
}

TEST_F(ProviderListTest, AFailedWriteBackKeepsTheOldFile) {
    const std::string list = RecordBytes({Record(0x33, 0xD0, 3, "Telekom")});
    WriteFile(DataFile("Provider.Lst"), list);
    {
        // Declared first, so that it still fails the writes when the document ends.
        platform::ScopedWriteFunction failing([](int, const char *, std::size_t) -> long {
            errno = EIO;
            return -1;
        });
        CTarifloadDoc doc(Environment());
        // Makes the list in memory differ from the file, so that an unchanged file proves the
        // write had no effect.
        doc.m_pProviderList[0].flags = 0;
    }
    // Compares only the start of the trace line, leaving what follows it open.
    EXPECT_TRUE(std::any_of(traces.lines.begin(), traces.lines.end(),
                            [](const std::string &line) { return line.rfind("Provider.Lst not written", 0) == 0; }));
    EXPECT_EQ(ReadFile(DataFile("Provider.Lst")), list);
}

TEST_F(ProviderListTest, ProviderInfoComesFromTheRecordOfTheBlocksCode) {
    CTarifloadDoc doc(Environment(), true);
    std::string name = "unchanged";
    // Without a table there is no block 0: the result is 1 and the name keeps its value. The last
    // call, index 2 of two blocks, ends the same way.
    EXPECT_EQ(doc.GetProviderInfo(0, &name, nullptr), 1);
    doc.OnNewLCRTable(Image({{0x33, 0xD5, "Telekom"}, {0x12, 0x36, "Carrier123"}},
                            {ChargeBlock(0x12, 0x3A), ChargeBlock(0x44, 0xD0)}),
                      false);
    std::uint16_t info = 0;
    EXPECT_EQ(doc.GetProviderInfo(0, &name, &info), 0);
    EXPECT_EQ(name, "Carrier123");
    // The block's 0x3A and the record's 0x36 differ in the low nibble, which takes no part in the
    // match. The record's own low nibble, 6, comes back in the high byte and its flags in the low
    // byte.
    EXPECT_EQ(info, 0x0600 | ProviderRecord::kSelected);
    name = "unchanged";
    // A block without a record still counts as found, so the caller has to preset the name to
    // notice that nothing was filled in.
    EXPECT_EQ(doc.GetProviderInfo(1, &name, &info), 0); // no record of that code
    EXPECT_EQ(name, "unchanged");
    EXPECT_EQ(doc.GetProviderInfo(2, &name, &info), 1);
}

} // namespace
} // namespace lcr::test
