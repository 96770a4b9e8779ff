#include <QComboBox>

#include <gtest/gtest.h>

#include "config/editor/combo_fill.h"
#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "data/records/end_point_int.h"
#include "data/records/global.h"
#include "data/records/tln_lst.h"
#include "ui/tests/qt_app.h"

namespace {

class ComboFill : public ::testing::Test {
protected:
    // Subscribers numbered from `numbers` in list order, the rest without a number; no
    // team numbers, no service number.
    void Subscribers(std::vector<std::string> numbers) {
        std::size_t i = 0;
        CData_LstData &list = data.EndPointsInt();
        for (CData *item = list.GetFirst(); item; item = list.GetNext())
            if (auto *r = dynamic_cast<CData_EndPointInt *>(item))
                r->sMsnInt = i < numbers.size() ? numbers[i++] : "";
        ASSERT_EQ(i, numbers.size()) << "not enough subscribers";
        for (CData *item = data.Teams().GetFirst(); item; item = data.Teams().GetNext())
            if (auto *t = dynamic_cast<CData_TlnLst *>(item))
                t->sMsnTeam.clear();
        data.Global().sSvcMsnInt.clear();
    }
    static std::vector<std::string> Texts(const ComboContent &c) {
        std::vector<std::string> texts;
        for (const ComboEntry &e : c.entries)
            texts.push_back(e.text.toStdString());
        return texts;
    }
    EditionContext context;
    ScopedEditionContext scope{context};
    CData_All data;
};

TEST_F(ComboFill, NumberTextsAndTheSelectStringSearch) {
    EXPECT_EQ(MsnIntText(9, true), "9");
    EXPECT_EQ(MsnIntText(9, false), "09");
    EXPECT_EQ(MsnIntText(123, false), "123");
    EXPECT_EQ(MsnIntText(0, false), "00");
    std::vector<ComboEntry> entries{{"", 0}, {"10", 10}, {"12", 12}, {"1", 1}};
    EXPECT_EQ(SelectStringIndex(entries, "1"), 1); // a prefix: "1" finds "10"
    EXPECT_EQ(SelectStringIndex(entries, "12"), 2);
    EXPECT_EQ(SelectStringIndex(entries, "7"), -1);
    EXPECT_EQ(SelectStringIndex(entries, ""), 0);
}

TEST_F(ComboFill, FreeNumbersOfBlockVariantOne) {
    context.props.m_iBlockVariant = 1;
    data.Global().sDialPre = "0";
    std::vector<std::string> numbers;
    for (int n = 10; n <= 19; ++n)
        numbers.push_back(std::to_string(n));
    Subscribers(numbers);
    ComboContent c = ComboFillMsnIntFree(data, "");
    std::vector<std::string> expected{""};
    for (int n = 20; n <= 99; ++n)
        expected.push_back(std::to_string(n));
    EXPECT_EQ(Texts(c), expected);
    EXPECT_EQ(c.selected, 0);

    c = ComboFillMsnIntFree(data, "15"); // the current number stays offered
    EXPECT_EQ(c.entries[c.selected].text, "15");
}

TEST_F(ComboFill, PrefixRuleExcludesNumbersAndTheirExtensions) {
    context.props.m_iBlockVariant = 3;
    data.Global().sDialPre = "x";
    Subscribers({"21", "345", "1234"}); // a four-digit text marks nothing
    std::vector<std::string> texts = Texts(ComboFillMsnIntFree(data, ""));
    auto has = [&](const char *t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    for (const char *gone : {"21", "210", "219", "34", "345"})
        EXPECT_FALSE(has(gone)) << gone;
    for (const char *kept : {"20", "22", "35", "340", "999", "00"})
        EXPECT_TRUE(has(kept)) << kept;

    context.props.m_iBlockVariant = 2;
    texts = Texts(ComboFillMsnIntFree(data, ""));
    EXPECT_FALSE(has("30"));
    EXPECT_FALSE(has("300"));
    EXPECT_TRUE(has("29"));
    EXPECT_TRUE(has("200")); // 20 and its extensions are all free
    EXPECT_TRUE(has("20"));
}

TEST_F(ComboFill, TfeListCutsAfterTheLastBlankAndSelectDataRefusesMinusOne) {
    ComboContent tfe = ComboFillTfeList(data);
    ASSERT_FALSE(tfe.entries.empty());
    EXPECT_EQ(tfe.entries[0].data, -1);
    for (std::size_t i = 1; i < tfe.entries.size(); ++i) {
        EXPECT_FALSE(tfe.entries[i].text.isEmpty());
        EXPECT_EQ(((tfe.entries[i].data >> 24) & 0x7F), 17);
    }

    TestApp();
    QComboBox combo;
    EXPECT_FALSE(ComboSelectData(&combo, 5));
    ApplyCombo(&combo, ComboContent{{{"", -1}, {"a", 5}, {"b", 7}}, 0});
    EXPECT_FALSE(ComboSelectData(&combo, -1));
    EXPECT_FALSE(ComboSelectData(&combo, 8));
    EXPECT_TRUE(ComboSelectData(&combo, 7));
    EXPECT_EQ(combo.currentText(), "b");
}

} // namespace
