// The module page: the model's capability table decides the slot choices at once.

#include <gtest/gtest.h>

#include "config/editors/modul_page.h"
#include "data/edition_context.h"
#include "data/records/ports.h"
#include "passes_recorder.h"

using namespace editors;

namespace {

class ModulPageTest : public ::testing::Test {
protected:
    // Tests call this before Open, so that the row is in place when Open derives the properties of
    // the model.
    void SetRow(const char *row) { context.edition.m_sDerivat = row; }
    ModulPageLogic &Open(int type, int slot1, int slot2)
    {
        context.DerivatToProperties(type); // as the program's start or last load left it
        modul.ePabxType = type;
        modul.eModulType[0] = slot1;
        modul.eModulType[1] = slot2;
        // The page keeps working on the fixture's record and context. A second Open replaces it,
        // so the reference from the first one is no longer valid.
        page = std::make_unique<ModulPageLogic>(modul, context, passes);
        page->Load();
        return *page;
    }
    bool KindEnabled(int slot, int kind) const
    {
        // The buttons of a slot have consecutive ids in the order of the kinds, so first id plus
        // kind gives the button.
        return page->State().IsEnabled(ModulPageLogic::kSlotFirstId[slot] + kind);
    }

    EditionContext context;
    CData_Modul modul;
    PassesRecorder passes;
    std::unique_ptr<ModulPageLogic> page;
};

} // namespace

TEST_F(ModulPageTest, BarredKindsStepDownAndDuplicatesMoveSlotTwo)
{
    // K53V of KASTREL: 4S0 0, 2S0 1, 1S0 2, 4AB 1, 8AB 0.
    SetRow("KASTREL");
    auto &p = Open(PabxType::K53V, kModul4S0, kModul2S0);
    // Slot one asks for 4S0, of which the row allows none, and steps down to 2S0. That uses up the
    // single 2S0, so slot two has to move from 2S0 to 1S0.
    EXPECT_EQ(p.m_iSlot[0], kModul2S0);
    EXPECT_EQ(p.m_iSlot[1], kModul1S0);
    EXPECT_TRUE(KindEnabled(0, kModul2S0));
    // The single 2S0 is taken by slot one: it stays enabled there, where it is selected, and is
    // greyed in slot two. Two 1S0 are allowed, so that kind is open in both.
    EXPECT_FALSE(KindEnabled(1, kModul2S0));
    EXPECT_TRUE(KindEnabled(0, kModul1S0));
    EXPECT_TRUE(KindEnabled(1, kModul1S0));
    EXPECT_FALSE(KindEnabled(0, kModul4S0));
    EXPECT_FALSE(KindEnabled(1, kModul8AB));
    EXPECT_TRUE(KindEnabled(0, kModulNone));
    EXPECT_TRUE(p.State().IsVisible(ModulPageLogic::kHintId));
}

TEST_F(ModulPageTest, AModelWithoutModulesClearsAndDisablesBothSlotsBeforeSaving)
{
    SetRow("DRAVO");
    auto &p = Open(PabxType::K97N, kModul4AB, kModul8AB);
    EXPECT_EQ(p.m_iSlot[1], kModul8AB);
    // The model buttons count from type 6, so the id is the first id plus the type less 6. The
    // click changes the properties and the slots at once, while the record waits for Save().
    p.OnClick(ModulPageLogic::kModelFirstId + (PabxType::K51 - 6));
    EXPECT_EQ(context.props.m_iPabxType, PabxType::K51);
    EXPECT_EQ(p.m_iSlot[0], kModulNone);
    EXPECT_EQ(p.m_iSlot[1], kModulNone);
    for (int slot = 0; slot < 2; ++slot)
        for (int kind = kModulNone; kind <= kModul8AB; ++kind)
            EXPECT_FALSE(KindEnabled(slot, kind)) << slot << "/" << kind;
    EXPECT_FALSE(p.State().IsVisible(ModulPageLogic::kHintId));
    EXPECT_EQ(modul.ePabxType, PabxType::K97N); // nothing saved yet
    EXPECT_TRUE(passes.calls.empty());
}

TEST_F(ModulPageTest, SlotClicksAndTheShowRulesOfTheRow)
{
    SetRow("DRAVO");
    auto &p = Open(PabxType::K97N, kModulNone, kModulNone);
    p.OnClick(ModulPageLogic::kSlotFirstId[1] + kModul4S0);
    EXPECT_EQ(p.m_iSlot[1], kModul4S0);
    // The second model button belongs to type 7.
    EXPECT_FALSE(p.State().IsVisible(ModulPageLogic::kModelFirstId + 1)); // K77N not offered by the row

    SetRow("ZELKO");
    auto &z = Open(PabxType::K97N, kModul4S0, kModul2S0);
    // This row clears both slots while loading and hides kind buttons such as 3162 and 3176
    // instead of greying them.
    EXPECT_EQ(z.m_iSlot[0], kModulNone);
    EXPECT_EQ(z.m_iSlot[1], kModulNone);
    EXPECT_FALSE(z.State().IsVisible(3162));
    EXPECT_FALSE(z.State().IsVisible(3176));
}

TEST_F(ModulPageTest, SavingAChangeRetypesTheConfiguration)
{
    SetRow("DRAVO");
    auto &p = Open(PabxType::K97N, kModul4S0, kModulNone);
    // Saving without a change must not start a pass, because retyping would work through the whole
    // configuration for nothing.
    p.Save();
    EXPECT_TRUE(passes.calls.empty());

    p.OnClick(ModulPageLogic::kModelFirstId + (PabxType::K53V - 6));
    p.Save();
    EXPECT_EQ(modul.ePabxType, PabxType::K53V);
    // The slot follows the new model before it is saved: with this row 4S0 ends up as 1S0.
    EXPECT_EQ(modul.eModulType[0], kModul1S0);
    // The types are recorded as old and new, 6 and 10, and the validation must come after the
    // retyping.
    EXPECT_EQ(passes.calls, (std::vector<std::string>{"TransformPabxType(6,10)", "Validate()"}));
}
