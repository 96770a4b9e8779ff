/*
 * Sets up what the master's tests share and records what leaves the master. A test sends a command
 * through Command, which runs the loop once the call returns, and then reads the effects from the
 * recording port, the row table or the vectors of messages. Those vectors are declared ahead of
 * the targets that fill them, and the master comes last, since it is opened on nearly all the
 * rest.
 */
#pragma once
// The service master of one Pabxsvc on a manual clock, opened as Remotesvc opens
// it: a recording manager window, a recording port, the lists as tables, route
// dialogs without a view, and the master's settings in the test's own folders.

#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/message_target.h"
#include "platform/messaging.h"
#include "remote/include/service_notification.h"
#include "remote/pabxsvc/master.h"
#include "remote/pabxsvc/route_dialog.h"
#include "remote/pabxsvc/svc_app.h"
#include "remote/pabxsvc/tests/fake_isdnport.h"
#include "remote/pabxsvc/tests/test_doubles.h"
#include "remote/statview/shared_messages.h"
#include "remote/statview/state_trace.h"
#include "ui/prompter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace pabxsvc::testing {

// Rows are plain vector entries, so deleting one moves the later rows up and changes their
// indexes. Tests may read the rows directly.
class TableServiceList final : public remote::ServiceList {
public:
    struct Row {
        std::string text;
        platform::Handle window;
    };
    std::vector<Row> rows;
    // The new row's index is the size before the call: 0 for the first row, 6 for the seventh.
    int AddRow(const std::string &text, int, platform::Handle window) override
    {
        rows.push_back({text, window});
        return static_cast<int>(rows.size()) - 1;
    }
    // With duplicate windows the lowest row wins; -1 means that no row has the window.
    int FindRow(platform::Handle window) const override
    {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].window == window)
                return static_cast<int>(i);
        return -1;
    }
    // Any row outside 0 to RowCount() - 1, such as the -1 from FindRow, gives window 0.
    platform::Handle RowWindow(int row) const override
    {
        return row >= 0 && row < RowCount() ? rows[static_cast<std::size_t>(row)].window : 0;
    }
    void DeleteRow(int row) override
    {
        if (row >= 0 && row < RowCount())
            rows.erase(rows.begin() + row);
    }
    int RowCount() const override { return static_cast<int>(rows.size()); }
};

class MasterTest : public ::testing::Test {
protected:
    MasterTest()
    {
        app.InitInstance();
        OpenMaster();
    }
    // Ends the master while the port, the lists and both message targets still exist, because
    // closing calls into them.
    ~MasterTest() override { master.reset(); }

    void OpenMaster()
    {
        master = std::make_unique<CMaster>(app, &dialogs);
        // The dialogs need the context that lives inside the master, while the master's
        // constructor needs the dialogs. So the context is handed over between construction and
        // Open.
        dialogs.SetContext(&master->Context());
        master->Open(manager.handle(), &port, &services, &states);
    }

    platform::LResult Command(remote::SvcCode command, std::uint16_t index, platform::LParam lParam)
    {
        const auto result = platform::sendMessage(master->Window(), serviceMessage(),
                                                  remote::MakeSvcCommand(command, index), lParam);
        // Messages the command posted are handled here, so a test can check the recorded ones
        // right after the call.
        loop.pump();
        return result.result;
    }
    static platform::MessageId serviceMessage() { return statview::SharedMessages().zynServiceNotification; }
    KindSettings &Settings(std::size_t index) { return master->Kind(index)->Settings(); }

    platform::ManualClock clock;
    platform::EventLoop loop{clock};
    statview::StateTracer trace{statview::PabxsvcTraits(), clock};
    ui::ScriptedPrompter prompter;
    CSvcApp app{trace, &prompter};
    FakeIsdnport port;
    TableStateList states;
    TableServiceList services;
    RouteDialogManager dialogs;
    std::vector<platform::Message> forwarded;
    platform::CallbackTarget manager{"Manager", "", [this](const platform::Message &m) -> platform::LResult {
                                         forwarded.push_back(m);
                                         return 1;
                                     }};
    std::vector<platform::Message> clientGot;
    platform::CallbackTarget client{"TestClient", "", [this](const platform::Message &m) -> platform::LResult {
                                        clientGot.push_back(m);
                                        return 0;
                                    }};
    std::unique_ptr<CMaster> master;
};

} // namespace pabxsvc::testing
