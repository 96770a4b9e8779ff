// The data exchange page: which media may be chosen and what its buttons run.

#include <gtest/gtest.h>

#include "config/editors/transfer_page.h"
#include "data/edition_context.h"

using namespace editors;

namespace {

// Stands in for the application's commands: each override appends a short name to calls, so one
// vector shows a test which commands ran and in what order.
class CommandRecorder : public TransferCommands {
public:
    std::vector<std::string> calls;
    // What OpenLinkSettings returns after recording its call; false sends the page down its beep
    // branch.
    bool linkOpens = true;
    void OnFileRxCfg() override { calls.push_back("RxCfg"); }
    void OnFileRxDialInd() override { calls.push_back("RxDialInd"); }
    void OnFileRxLcr() override { calls.push_back("RxLcr"); }
    void OnFileRxDialName() override { calls.push_back("RxDialName"); }
    void DoRxAws() override { calls.push_back("RxAws"); }
    void DoTxCfg() override { calls.push_back("TxCfg"); }
    void OnFileTxDialInd() override { calls.push_back("TxDialInd"); }
    void DoTxLcr() override { calls.push_back("TxLcr"); }
    void DoTxDialName() override { calls.push_back("TxDialName"); }
    void DoPinChange() override { calls.push_back("PinChange"); }
    bool OpenLinkSettings() override { calls.push_back("LinkSettings"); return linkOpens; }
    bool OpenServiceSettings() override { calls.push_back("ServiceSettings"); return true; }
    void BeepHand() override { calls.push_back("Beep"); }
};

} // namespace

// Each row gives the two media flags and the service layer, then whether the radios (5421), the
// link button (5405) and the service button (5406) must be enabled. Row two has both flags but no
// layer, so the service counts as absent and the radios are disabled with it.
TEST(TransferPage, MediumRadiosNeedBothMediaAndKeepTheValue)
{
    const struct {
        int cti, svc;
        bool layer;
        bool radios, link, service;
    } cases[] = {
        {1, 1, true, true, true, true},
        {1, 1, false, false, true, false},
        {0, 1, true, false, false, true},
        {1, 0, true, false, true, false},
    };
    for (const auto &c : cases) {
        EditionSettings edition;
        edition.m_fMediaCti = c.cti;
        edition.m_fMediaSvc = c.svc;
        // Starts from medium 1, as the default 0 could not show a lost value.
        TransferSettings settings{1, 1};
        CommandRecorder commands;
        TransferPageLogic page(settings, edition, commands);
        page.Load(c.layer);
        EXPECT_EQ(page.State().IsEnabled(5421), c.radios);
        EXPECT_EQ(page.State().IsEnabled(5405), c.link);
        EXPECT_EQ(page.State().IsEnabled(5406), c.service);
        EXPECT_FALSE(page.State().IsVisible(5430));
        // Nothing changed the page's m_iMedia, so Save must write back the 1 that Load read, even
        // where the radios are disabled.
        page.Save();
        EXPECT_EQ(settings.m_iMedia, 1);
    }
}

TEST(TransferPage, ReadAndSendRunTheEditionsTransfersInOrder)
{
    // The first row sets aws too, yet reading expects RxCfg alone, since a configuration read
    // suppresses the separate number read. The last row sends nothing: aws has a read command but
    // no send.
    const struct {
        int cfg, dialInd, aws, lcr, dialName;
        std::vector<std::string> read, send;
    } cases[] = {
        {1, 0, 1, 0, 0, {"RxCfg"}, {"TxCfg"}},
        {0, 1, 1, 1, 1, {"RxDialInd", "RxLcr", "RxDialName", "RxAws"}, {"TxDialInd", "TxLcr", "TxDialName"}},
        {0, 0, 1, 0, 0, {"RxAws"}, {}},
    };
    for (const auto &c : cases) {
        EditionSettings edition;
        edition.m_fEditionCfg = c.cfg;
        edition.m_fEditionDialInd = c.dialInd;
        edition.m_fEditionAws = c.aws;
        edition.m_fEditionLcr = c.lcr;
        edition.m_fEditionDialName = c.dialName;
        TransferSettings settings;
        CommandRecorder commands;
        TransferPageLogic page(settings, edition, commands);
        page.OnCommand(TransferPageLogic::kRead);
        EXPECT_EQ(commands.calls, c.read);
        // Drops the read's calls so that the next comparison covers the send alone.
        commands.calls.clear();
        page.OnCommand(TransferPageLogic::kSend);
        EXPECT_EQ(commands.calls, c.send);
    }
}

TEST(TransferPage, SettingsButtonsAndThePinChange)
{
    EditionSettings edition;
    TransferSettings settings;
    CommandRecorder commands;
    commands.linkOpens = false;
    TransferPageLogic page(settings, edition, commands);
    // With linkOpens false the beep must come directly after LinkSettings. No Load is needed, as
    // OnCommand works from the edition and the commands alone.
    page.OnCommand(TransferPageLogic::kLinkSettings);
    page.OnCommand(TransferPageLogic::kServiceSettings);
    page.OnCommand(TransferPageLogic::kPinChange);
    EXPECT_EQ(commands.calls, (std::vector<std::string>{"LinkSettings", "Beep", "ServiceSettings", "PinChange"}));
}
