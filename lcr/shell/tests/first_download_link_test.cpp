// The first start without a provider list, over the link: the first-download dialog's choice
// of the computer-telephony link asks the PABX to fetch the table from the server itself, on
// the real liblinkdrv.so and linkctl against `pabxsim line --pabx`, under the real transfer
// dialog (offscreen). Runs from the program folder, where the link library finds linkctl.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "lcr/core/tarifload_doc.h"
#include "lcr/core/tlangde_texts.h"
#include "lcr/dialog/transfer_dialog.h"
#include "lcr/download/data_trans_logic.h"
#include "lcr/download/init_download_logic.h"
#include "lcr/link/interface_factory.h"
#include "link/linkdrv/tests/simulated_line.h"
#include "platform/event_loop.h"
#include "platform/qt/qt_loop_host.h"
#include "ui/prompter.h"

namespace {

using namespace lcr;

TEST(FirstDownloadOverTheLink, ThePabxFetchesTheTableAndTheProviderListComesWithIt) {
    int argc = 1;
    char name[] = "first_download_link_tests";
    char *argv[] = {name, nullptr};
    QApplication application(argc, argv);
    platform::EventLoop loop;
    platform::QtLoopHost host(loop);
    std::unique_ptr<linkdrv::testing::ChildProcess> sim;
    std::string banner;
    ASSERT_NE(linkdrv::testing::startSimulatedLine(sim, {"line", "--pace", "--pabx", "420", "--quiet"}, &banner), "")
        << banner;

    ui::ScriptedPrompter prompter;
    TransferDialog transfers(TlangdeTable(), prompter);
    // A failure waits for Cancel in the dialog: give up rather than hang.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &transfers, [&] { transfers.reject(); });
    watchdog.start(90000);

    CtiInterfaceSetup cti;
    cti.runner = &transfers;
    cti.userName = "lcrtest";
    DocumentEnvironment env;
    env.features = kInterfaceCti | 10;
    InterfaceSetup interfaces;
    interfaces.cti = cti;
    env.interfaces = MakeInterfaceFactory(interfaces);
    env.prompter = &prompter;
    CTarifloadDoc doc(env);
    ASSERT_TRUE(doc.m_pProviderList.empty());
    doc.m_PhoneSetInterface.SetInterface(kInterfaceCti);

    InitDownloadLogic first(doc, nullptr, 0);
    first.OnInitDialog();
    ASSERT_EQ(first.checkedRadio, IDC_VIA_CTI);
    EXPECT_EQ(first.OnOk({}), 1);
    EXPECT_FALSE(doc.m_pLcrTable.empty());
    ASSERT_EQ(doc.m_pProviderList.size(), 1u); // the simulated server's one provider
    EXPECT_EQ(doc.m_pProviderList[0].Name(), "Server");
    linkdrv::testing::killLeftoverLinkControl();
}

} // namespace
