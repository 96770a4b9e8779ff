/*
 * Runs custom provider data through the document: a name and a charge block are put together as
 * bytes, handed to OnNewCustomProviderData, and the resulting chain is read back as a list of
 * codes. Answers are queued at the prompter before a call that will ask, and the questions it
 * recorded are compared afterwards. The documents are temporary ones, so the provider list file is
 * not touched.
 */
#include <gtest/gtest.h>

#include "lcr/core/tests/lcr_fixtures.h"
#include "lcr/core/tlangde_texts.h"

namespace lcr::test {
namespace {

// Builds the name, its closing zero and a charge block. The first 7 bytes of the block are kept
// because the code lies there; the rest takes the fill byte, by which a test can tell two blocks
// of the same code apart.
ByteVector CustomData(const std::string &name, std::uint8_t b1, std::uint8_t b2, std::uint8_t fill = 0x99) {
    ByteVector data(name.begin(), name.end());
    data.push_back(0);
    ByteVector block = ChargeBlock(b1, b2);
    std::fill(block.begin() + 7, block.end(), fill);
    data.insert(data.end(), block.begin(), block.end());
    return data;
}

// The codes come in chain order, so a comparison also checks where a provider was linked.
std::vector<std::uint32_t> Codes(const CTarifloadDoc &doc) {
    std::vector<std::uint32_t> codes;
    for (const CCustomProvider *p = doc.m_pCustomProviders; p; p = p->Next())
        codes.push_back(p->m_dwValue);
    return codes;
}

class CustomProviderTest : public LcrDocTest {
protected:
    // The static map owns the text, so the returned reference outlives the call and is not
    // disturbed by later entries.
    const std::string &Text(unsigned id) {
        static std::map<unsigned, std::string> texts;
        return texts[id] = TlangdeTable().text(id);
    }
};

TEST(CustomProviderData, TheValueIsTheMaskedCodeBehindTheName) {
    CCustomProvider provider;
    provider.SetData(CustomData("Mein Tarif", 0x12, 0x3F));
    // The second code byte is the high one and loses its low digit: 0x12 and 0x3F give 0x3012.
    EXPECT_EQ(provider.m_dwValue, 0x3012u);
    // 10 letters and the closing zero make the 11.
    EXPECT_EQ(provider.Size(), 11u + kChargeBlockSize);
    // The name ends properly, but the block behind it is cut off. The value falls back to 0, as it
    // does below for a name without a closing zero.
    const ByteVector tooShort = {'A', 0, 0, 0x12};
    provider.SetData(tooShort);
    EXPECT_EQ(provider.m_dwValue, 0u);
    provider.SetData(ByteVector{'A', 'B'});
    EXPECT_EQ(provider.m_dwValue, 0u);
}

TEST_F(CustomProviderTest, ANewProviderIsLinkedAtTheEnd) {
    CTarifloadDoc doc(Environment(), true);
    EXPECT_EQ(doc.OnNewCustomProviderData(nullptr, CustomData("Eins", 0x12, 0xD3)), 0);
    EXPECT_EQ(doc.OnNewCustomProviderData(nullptr, CustomData("Zwei", 0x45, 0xD1)), 0);
    // 0xD3 and 0xD1 both mask to 0xD0, so the low bytes 0x12 and 0x45 tell the codes apart.
    EXPECT_EQ(Codes(doc), (std::vector<std::uint32_t>{0xD012, 0xD045}));
    EXPECT_TRUE(prompter.Asked().empty());
    EXPECT_EQ(host.viewUpdates, 2);
}

TEST_F(CustomProviderTest, AProviderOfTheTableIsReplacedOnlyWhenTheUserAgrees) {
    CTarifloadDoc doc(Environment(), true);
    // The document has no list yet and both codes are among the initially selected ones; both also
    // have a charge block, so two providers are selected.
    ASSERT_EQ(doc.OnNewLCRTable(Image({{0x33, 0xD0, "T"}, {0x70, 0xD0, "A"}},
                                      {ChargeBlock(0x33, 0xD0), ChargeBlock(0x70, 0xD0)}),
                                false),
              0);
    const ByteVector image = doc.m_pLcrTable;
    prompter.Queue(ui::Answer::Cancel);
    // 0xD5 masks to 0xD0, so the new data has the code 0xD070 of the second table entry. Declining
    // must leave image and chain as they were.
    EXPECT_EQ(doc.OnNewCustomProviderData(nullptr, CustomData("Eigen", 0x70, 0xD5)), 1);
    EXPECT_EQ(doc.m_pLcrTable, image);
    EXPECT_EQ(doc.m_pCustomProviders, nullptr);

    prompter.Queue(ui::Answer::Ok);
    EXPECT_EQ(doc.OnNewCustomProviderData(nullptr, CustomData("Eigen", 0x70, 0xD5)), 0);
    EXPECT_EQ(AskedTexts(), (std::vector<std::string>{Text(kTextReplaceChargeBlock), Text(kTextReplaceChargeBlock)}));
    EXPECT_EQ(prompter.Asked()[0].buttons, ui::Buttons::OkCancel);
    EXPECT_EQ(prompter.Asked()[0].severity, ui::Severity::Question);
    // The entry stays in the provider list and just loses its selection, while its charge block
    // leaves the table.
    EXPECT_FALSE(doc.m_pProviderList[1].IsSelected());
    EXPECT_EQ(doc.m_nSelectedProviders, 1);
    EXPECT_EQ(doc.m_nChargeBlocks, 1);
    EXPECT_EQ(doc.FindChargeBlock(0xD070), nullptr);
    EXPECT_EQ(Codes(doc), std::vector<std::uint32_t>{0xD070});
}

TEST_F(CustomProviderTest, ASecondProviderOfTheSameCodeReplacesTheFirstWhenTheUserAgrees) {
    CTarifloadDoc doc(Environment(), true);
    ASSERT_EQ(doc.OnNewCustomProviderData(nullptr, CustomData("Eins", 0x12, 0xD3)), 0);
    ASSERT_EQ(doc.OnNewCustomProviderData(nullptr, CustomData("Zwei", 0x45, 0xD1)), 0);
    CCustomProvider *first = doc.m_pCustomProviders;
    CCustomProvider *second = first->Next();

    // Editing "Zwei" to the code of "Eins".
    prompter.Queue(ui::Answer::Cancel);
    EXPECT_EQ(doc.OnNewCustomProviderData(second, CustomData("Zwei", 0x12, 0xD3, 0x11)), 1);
    EXPECT_EQ(Codes(doc), (std::vector<std::uint32_t>{0xD012, 0xD045}));

    prompter.Queue(ui::Answer::Ok);
    // The upper half names 0xD045, the provider about to disappear, so the current item has to be
    // reset.
    doc.m_lCurrentItem = 0xD0450009;
    EXPECT_EQ(doc.OnNewCustomProviderData(second, CustomData("Zwei", 0x12, 0xD3, 0x11)), 0);
    EXPECT_EQ(AskedTexts(), (std::vector<std::string>{Text(kTextReplaceCustomProvider), Text(kTextReplaceCustomProvider)}));
    EXPECT_EQ(Codes(doc), std::vector<std::uint32_t>{0xD012});
    // The first object survives with new contents: the letter Z and the fill 0x11 come from the
    // edited data.
    EXPECT_EQ(doc.m_pCustomProviders, first);
    EXPECT_EQ(first->Data()[0], 'Z');
    EXPECT_EQ(first->Data()[first->Size() - 1], 0x11);
    EXPECT_EQ(doc.m_lCurrentItem, -1);
}

TEST_F(CustomProviderTest, AnEditedProviderTakesItsNewDataWithoutAQuestion) {
    CTarifloadDoc doc(Environment(), true);
    ASSERT_EQ(doc.OnNewCustomProviderData(nullptr, CustomData("Eins", 0x12, 0xD3)), 0);
    CCustomProvider *edited = doc.m_pCustomProviders;
    // The search finds the edited provider itself, which is no conflict. The next call moves it to
    // 0xD077, a code nobody holds, so that asks nothing either.
    EXPECT_EQ(doc.OnNewCustomProviderData(edited, CustomData("Eins neu", 0x12, 0xD3)), 0);
    EXPECT_EQ(doc.OnNewCustomProviderData(edited, CustomData("Andere", 0x77, 0xD0)), 0);
    EXPECT_TRUE(prompter.Asked().empty());
    EXPECT_EQ(doc.m_pCustomProviders, edited);
    EXPECT_EQ(Codes(doc), std::vector<std::uint32_t>{0xD077});
}

TEST_F(CustomProviderTest, DeletingFindsTheProviderOfTheCurrentItem) {
    CTarifloadDoc doc(Environment(), true);
    EXPECT_EQ(doc.DeleteCustomProvider(), 1);
    ASSERT_EQ(doc.OnNewCustomProviderData(nullptr, CustomData("Eins", 0x12, 0xD3)), 0);
    ASSERT_EQ(doc.OnNewCustomProviderData(nullptr, CustomData("Zwei", 0x45, 0xD1)), 0);
    doc.m_lCurrentItem = std::int32_t(0xD0120009);
    EXPECT_EQ(doc.DeleteCustomProvider(), 0);
    EXPECT_EQ(Codes(doc), std::vector<std::uint32_t>{0xD045});
    EXPECT_EQ(doc.m_lCurrentItem, -1);
    // One provider is left, but the current item is -1 after the deletion. Its upper half is
    // 0xFFFF, which does not match 0xD045.
    EXPECT_EQ(doc.DeleteCustomProvider(), 1);
}

} // namespace
} // namespace lcr::test
