/*
 * Checks what the combos for numbers, teams, ports and external numbers offer. The fill functions
 * return entries of text and data plus a selected index, so the cases compare plain lists, and a
 * real QComboBox is used just to test applying and selecting. Cases on ComboFill start from the
 * default configuration and overwrite its numbers. Those on PortComboFill start without ports, end
 * points or subscribers and add the records they need. The context's block variant and the mode
 * argument decide which numbers are left out.
 */
#include <QComboBox>

#include <gtest/gtest.h>

#include "config/editor/combo_fill.h"
#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "data/records/end_point_int.h"
#include "data/records/end_points.h"
#include "data/records/ports.h"
#include "data/records/global.h"
#include "data/records/number_records.h"
#include "data/records/signal_contacts.h"
#include "data/records/tln_lst.h"
#include "ui/tests/qt_app.h"

namespace {

class ComboFill : public ::testing::Test {
protected:
    // Subscribers numbered from `numbers` in list order, the rest without a number; no
    // team numbers, no service number.
    void Subscribers(std::vector<std::string> numbers) {
        // Counts the numbers handed out. Subscribers beyond the given ones are cleared, so no
        // default number gets into the expected lists, and too long a list fails below instead of
        // being cut silently.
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
    // The order of these members matters: the context outlives the scope that refers to it, and
    // the data is built and destroyed while the scope is in place.
    ScopedEditionContext scope{context};
    CData_All data;
};

TEST_F(ComboFill, NumberTextsAndTheSelectStringSearch) {
    // The second argument switches off the leading zero: 9 gives "9" with it and "09" without.
    // Longer numbers are not changed.
    EXPECT_EQ(MsnIntText(9, true), "9");
    EXPECT_EQ(MsnIntText(9, false), "09");
    EXPECT_EQ(MsnIntText(123, false), "123");
    EXPECT_EQ(MsnIntText(0, false), "00");
    // "1" stands behind "10" on purpose, since the search stops at the first entry beginning with
    // the text even if an exact match follows. An empty text therefore finds index 0.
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
    // The list starts with an empty entry and runs from 20 to 99; 00 to 09 are missing as well as
    // the ten numbers in use.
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
    // No number begins with "x", so the dial prefix cannot be the reason for a gap in the list.
    data.Global().sDialPre = "x";
    Subscribers({"21", "345", "1234"}); // a four-digit text marks nothing
    std::vector<std::string> texts = Texts(ComboFillMsnIntFree(data, ""));
    auto has = [&](const char *t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    // "21" blocks its extensions 210 to 219, and "345" blocks itself and its beginning "34". "340"
    // stays, because it neither begins with a used number nor is the beginning of one.
    for (const char *gone : {"21", "210", "219", "34", "345"})
        EXPECT_FALSE(has(gone)) << gone;
    for (const char *kept : {"20", "22", "35", "340", "999", "00"})
        EXPECT_TRUE(has(kept)) << kept;

    // The subscribers are the same, but with this variant 30 and 300 are missing although nobody
    // holds them or a number starting with them.
    context.props.m_iBlockVariant = 2;
    texts = Texts(ComboFillMsnIntFree(data, ""));
    EXPECT_FALSE(has("30"));
    EXPECT_FALSE(has("300"));
    EXPECT_TRUE(has("29"));
    EXPECT_TRUE(has("200")); // 20 and its extensions are all free
    EXPECT_TRUE(has("20"));
}

TEST_F(ComboFill, UsedNumbersLeaveOutOtherDirectCalls) {
    Subscribers({"12", "13"});
    ComboContent c = ComboFillMsnInt(data, "12", 1);
    EXPECT_EQ(Texts(c), (std::vector<std::string>{"", "12", "13"}));
    EXPECT_EQ(c.selected, 1);
    // Mode 3 leaves out numbers that a direct call already holds, here "13", unless it is the
    // current number passed in.
    auto *call = dynamic_cast<CData_DirectCall *>(data.DirectCalls().GetFirst());
    ASSERT_NE(call, nullptr);
    call->sMsnInt = "13";
    EXPECT_EQ(Texts(ComboFillMsnInt(data, "12", 3)), (std::vector<std::string>{"", "12"}));
    EXPECT_EQ(Texts(ComboFillMsnInt(data, "13", 3)), (std::vector<std::string>{"", "12", "13"}));
    data.Global().sSvcMsnInt = "59";
    // Mode 2 adds the service number at the end and takes no notice of direct calls, so "13" is
    // back.
    EXPECT_EQ(Texts(ComboFillMsnInt(data, "", 2)), (std::vector<std::string>{"", "12", "13", "59"}));
}

TEST_F(ComboFill, TfeListCutsAfterTheLastBlankAndSelectDataRefusesMinusOne) {
    ComboContent tfe = ComboFillTfeList(data);
    ASSERT_FALSE(tfe.entries.empty());
    EXPECT_EQ(tfe.entries[0].data, -1);
    // Starts behind the empty entry, whose data is -1. The shift and mask take the record type out
    // of the id, so the other entries must all refer to records of one type.
    for (std::size_t i = 1; i < tfe.entries.size(); ++i) {
        EXPECT_FALSE(tfe.entries[i].text.isEmpty());
        EXPECT_EQ(((tfe.entries[i].data >> 24) & 0x7F), 17);
    }

    // Qt needs its application object before the first widget is created.
    TestApp();
    QComboBox combo;
    EXPECT_FALSE(ComboSelectData(&combo, 5));
    ApplyCombo(&combo, ComboContent{{{"", -1}, {"a", 5}, {"b", 7}}, 0});
    // The empty entry does carry -1, but that value means "none" and is refused as a search key.
    EXPECT_FALSE(ComboSelectData(&combo, -1));
    EXPECT_FALSE(ComboSelectData(&combo, 8));
    EXPECT_TRUE(ComboSelectData(&combo, 7));
    EXPECT_EQ(combo.currentText(), "b");
}

} // namespace

namespace {

// Builds ports, end points and subscribers from nothing, so that the expected lists hold only what
// a case added. Teams, signals and the service number keep their defaults, and cases that depend
// on them clear them themselves.
class PortComboFill : public ComboFill {
protected:
    void SetUp() override {
        data.Ports().SetSize(0);
        data.EndPoints().SetSize(0);
        data.EndPointsInt().SetSize(0);
    }
    // The list owns the port; the reference lets a case change further fields after adding it.
    CData_PortS0 &S0(int module, int port, int type) {
        auto *p = static_cast<CData_PortS0 *>(data.Ports().Add(std::make_unique<CData_PortS0>(module, port)));
        p->ePortType = type;
        return *p;
    }
    // The three indices make up the id that the cases expect as data: 1, 0, 7 becomes 0x0E010007.
    void EndPoint(int module, int port, int index, bool pmp, const std::string &number) {
        auto e = std::make_unique<CData_EndPointExtS0>(module, port, index, pmp ? 1 : 0);
        e->sMsnExt = number;
        data.EndPoints().Add(std::move(e));
    }
    // The 64-bit values keep the -1 of an empty entry distinct from every unsigned 32-bit id.
    static std::vector<qint64> Data(const ComboContent &c) {
        std::vector<qint64> values;
        for (const ComboEntry &e : c.entries)
            values.push_back(e.data);
        return values;
    }
    static constexpr int kExtPmp = 1, kExtPp = 2, kIntPmp = 3;
};

TEST_F(PortComboFill, PortMsnIntOffersTheTenSubscribersOfThePortAscending) {
    // The port is not added to the data: the function takes it as an argument and finds the
    // subscribers by its indices.
    auto ab = std::make_unique<CData_PortAb>(0, 2);
    const struct {
        int module, port, index;
        const char *number;
    } subscribers[] = {{0, 2, 0, "21"}, {0, 2, 3, "12"}, {0, 2, 5, ""}, {0, 2, 9, "105"}, {0, 1, 0, "15"}};
    for (const auto &s : subscribers)
        data.EndPointsInt().Add(std::make_unique<CData_EndPointInt>(s.module, s.port, s.index, s.number));
    ComboContent c = ComboFillPortMsnInt(data, "21", *ab);
    // The order is by value, as text order would put "105" first. The subscriber without a number
    // and the one on port 1 are left out.
    EXPECT_EQ(Texts(c), (std::vector<std::string>{"12", "21", "105"}));
    EXPECT_EQ(c.selected, 1);
    // A port without subscribers gives no entries, not even an empty one.
    EXPECT_EQ(ComboFillPortMsnInt(data, "", *std::make_unique<CData_PortAb>(0, 3)).entries.size(), 0u);
}

TEST_F(PortComboFill, MsnIntLeavesOutSubscribersOfPortsThatTakeNoCalls) {
    // One subscriber per a/b port; the port's terminal kind decides by mode.
    const struct {
        int kind;
        const char *number;
        bool inMode0, inMode1;
    } rows[] = {
        {1, "10", true, true},   // telephone
        {7, "11", true, false},  // door intercoms: charges only
        {8, "12", true, false},  {9, "13", true, false},
        {10, "14", false, false}, // announcement device
        {11, "15", false, false}, // voice mail system
    };
    // The loop index is the port number of both records, which is what ties each subscriber to its
    // terminal kind.
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
        auto *ab = static_cast<CData_PortAb *>(data.Ports().Add(std::make_unique<CData_PortAb>(0, i)));
        ab->ePortAbType = rows[i].kind;
        data.EndPointsInt().Add(std::make_unique<CData_EndPointInt>(0, i, 0, rows[i].number));
    }
    data.EndPointsInt().Add(std::make_unique<CData_EndPointInt>(1, 0, 0, "20")); // no a/b port: always counts
    // Mode 2 would otherwise append the service number and differ from the other modes.
    data.Global().sSvcMsnInt.clear();
    std::vector<std::string> mode0{""}, mode1{""};
    for (const auto &row : rows) {
        if (row.inMode0)
            mode0.push_back(row.number);
        if (row.inMode1)
            mode1.push_back(row.number);
    }
    mode0.push_back("20");
    mode1.push_back("20");
    EXPECT_EQ(Texts(ComboFillMsnInt(data, "", 0)), mode0);
    for (int mode : {1, 2, 3, 4})
        EXPECT_EQ(Texts(ComboFillMsnInt(data, "", mode)), mode1) << "mode " << mode;
}

TEST_F(PortComboFill, MsnIntModeFourLeavesOutOtherSecondBells) {
    data.EndPointsInt().Add(std::make_unique<CData_EndPointInt>(1, 0, 0, "21"));
    data.EndPointsInt().Add(std::make_unique<CData_EndPointInt>(1, 0, 1, "22"));
    data.EndPointsInt().Add(std::make_unique<CData_EndPointInt>(1, 0, 2, "23"));
    // The default signals go, so only the two added here can claim a number.
    data.Signals().SetSize(0);
    auto *bell = static_cast<CData_SignalOut *>(data.Signals().Add(std::make_unique<CData_SignalOut>(0)));
    auto *other = static_cast<CData_SignalOut *>(data.Signals().Add(std::make_unique<CData_SignalOut>(1)));
    ASSERT_NE(bell, nullptr);
    ASSERT_NE(other, nullptr);
    // This variant is the second bell. Its "22" is missing in mode 4 unless passed as the current
    // number, and mode 1 does not look at bells.
    bell->eSignalOutVariant = 4;
    bell->sMsnInt = "22";
    other->eSignalOutVariant = 3; // not a second bell: its number stays
    other->sMsnInt = "23";
    EXPECT_EQ(Texts(ComboFillMsnInt(data, "", 4)), (std::vector<std::string>{"", "21", "23"}));
    EXPECT_EQ(Texts(ComboFillMsnInt(data, "22", 4)), (std::vector<std::string>{"", "21", "22", "23"}));
    EXPECT_EQ(Texts(ComboFillMsnInt(data, "", 1)), (std::vector<std::string>{"", "21", "22", "23"}));
}

TEST_F(PortComboFill, TeamOffersTheTeamNumbersOfTeamListsWithAVariant) {
    data.Teams().SetSize(0);
    const struct {
        int kind, team, variant;
    } lists[] = {{CData_TlnLst::kKindTeam, 5, 1}, {CData_TlnLst::kKindTeam, 3, 0}, {CData_TlnLst::kKindAva, 4, 1},
                 {CData_TlnLst::kKindTeam, 12, 2}, {CData_TlnLst::kKindTeam, 1, 1}};
    // Team 3 drops out for its variant 0 and number 4 for being another kind of list. The others
    // are added as 5, 12, 1 but offered as 01, 05, 12.
    for (const auto &l : lists)
        data.Teams().Add(std::make_unique<CData_TlnLst>(l.kind, 0, l.team, l.variant));
    ComboContent c = ComboFillTeam(data, "12");
    EXPECT_EQ(Texts(c), (std::vector<std::string>{"01", "05", "12"})) << "list order, no empty entry";
    EXPECT_EQ(c.selected, 2);
    // The data is the id of the list, with team number 5 in its second lowest byte.
    EXPECT_EQ(Data(c)[1], 0x12000501);
    // A number without a matching team selects nothing, and no other entry takes its place.
    EXPECT_EQ(ComboFillTeam(data, "7").selected, -1);
}

TEST_F(PortComboFill, PortExtListsTheExternalS0PortsAfterAnEmptyEntry) {
    CData_PortS0 &pmp = S0(0, 3, kExtPmp);
    // The internal S0 port and the a/b port below must not appear. Names count from one, so port
    // index 3 reads "S0-4".
    S0(0, 1, kIntPmp);
    CData_PortS0 &pp = S0(1, 0, kExtPp);
    data.Ports().Add(std::make_unique<CData_PortAb>(0, 0));
    ComboContent c = ComboFillPortExt(data);
    EXPECT_EQ(Texts(c), (std::vector<std::string>{"", "Basis S0-4", "Modul-1 S0-1"}));
    EXPECT_EQ(Data(c), (std::vector<qint64>{-1, pmp.GetId(), pp.GetId()}));
    EXPECT_EQ(c.selected, 0);
}

TEST_F(PortComboFill, PortMsnExtByPortKind) {
    S0(0, 3, kExtPmp);
    EndPoint(0, 3, 0, true, "123");
    // An empty number is skipped but does not end the search, so index 2 is still listed. A
    // missing index does end it.
    EndPoint(0, 3, 1, true, "");
    EndPoint(0, 3, 2, true, "456");
    EndPoint(0, 3, 4, true, "789"); // behind the first missing index
    CData_PortS0 &pp = S0(1, 0, kExtPp);
    pp.sPpMsnExt = "0301234";
    EndPoint(1, 0, 0, false, "5");
    const std::uint32_t pmpId = 0x07000300, ppId = 0x07010000;

    std::optional<ComboContent> c = ComboFillPortMsnExt(data, pmpId);
    ASSERT_TRUE(c);
    EXPECT_EQ(Texts(*c), (std::vector<std::string>{"", "00: 123", "02: 456"}));
    EXPECT_EQ(Data(*c), (std::vector<qint64>{-1, 0x0E000300, 0x0E000302}));
    EXPECT_EQ(c->selected, 0);

    // A point-to-point port starts with its own number in place of the empty entry, and each end
    // point follows as an extension of that number.
    EXPECT_EQ(Texts(*ComboFillPortMsnExt(data, ppId)), (std::vector<std::string>{"0301234", "00: 0301234-5 "}));
    // With length 0 the index "00: " in front of the extension disappears.
    pp.iPpLen = 0;
    EXPECT_EQ(Texts(*ComboFillPortMsnExt(data, ppId)), (std::vector<std::string>{"0301234", "0301234-5 "}));
    pp.sMsnDialDirect = "0"; // dialling straight through: only the port's number
    EXPECT_EQ(Texts(*ComboFillPortMsnExt(data, ppId)), (std::vector<std::string>{"0301234-0"}));
    // An unknown port returns no content at all, which differs from a list without entries.
    EXPECT_FALSE(ComboFillPortMsnExt(data, 0x07020000));
}

TEST_F(PortComboFill, MsnExtNamesEveryNumberedEndPointWithItsPort) {
    S0(0, 3, kExtPmp);
    EndPoint(0, 3, 0, true, "123");
    EndPoint(0, 3, 1, true, "");
    CData_PortS0 &pp = S0(1, 0, kExtPp);
    pp.sPpMsnExt = "0301234";
    // Index 7 is listed although 0 to 6 are missing: this fill goes through the end points
    // themselves and does not stop at a gap.
    EndPoint(1, 0, 7, false, "5");
    S0(1, 1, kExtPp).iPpLen = 0; // one number, no extensions
    EndPoint(1, 1, 0, false, "9");
    EndPoint(2, 0, 0, true, "77"); // its port is missing
    ComboContent c = ComboFillMsnExt(data);
    EXPECT_EQ(Texts(c), (std::vector<std::string>{"", "Basis S0-4 00:  123", "Modul-1 S0-1 07:  0301234-5 "}));
    EXPECT_EQ(Data(c), (std::vector<qint64>{-1, 0x0E000300, 0x0E010007}));
    // Nothing is preselected here, although there is an empty entry at index 0.
    EXPECT_EQ(c.selected, -1);
}

} // namespace
