#pragma once
// The manager's logic on a manual clock with a scripted port, scripted windows and
// service libraries of the test's own making.

#include "platform/clock.h"
#include "platform/event_loop.h"
#include "remote/remotesvc/main_dialog.h"
#include "remote/remotesvc/tests/scripted_port.h"
#include "remote/resources/resource_library.h"
#include "remote/statview/state_trace.h"

#include <functional>
#include <memory>

namespace remotesvc::testing {

// A library whose offers and acceptance the test sets, recording its calls.
class RecordingLibrary final : public ServiceLibrary {
public:
    // The arguments of one CheckCallAcceptance call. The pointers are reduced to whether they were
    // given, so two checks can be compared by value.
    struct Check {
        bool withOffers;
        std::string called, calling;
        bool withSubaddress;
        std::uint32_t code;
        bool operator==(const Check &) const = default;
    };
    std::string name = "libtest.so";
    std::vector<std::pair<std::string, std::uint32_t>> offers;
    int offerResult = -2; // -2: the number of offers
    // Codes this library says yes to when it is asked without an offer list; offers has no
    // influence on that.
    std::vector<std::uint32_t> serves;
    std::vector<Check> checks;
    // acceptedPipes grows in step with this list, so the same index in both belongs to one call.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> accepted; // call, code (pipe in accepted pipes)
    std::vector<std::uint32_t> acceptedPipes;
    std::vector<std::string> numberLists;

    const std::string &Name() const override { return name; }
    int Open(platform::Handle, remote::CIsdnportWnd *, remote::ServiceList *, remote::StateList *) override
    {
        return 0;
    }
    void Close() override {}
    int CheckCallAcceptance(remote::OfferList *list, const char *called, const char *calling,
                            const std::uint8_t *subaddress, std::uint32_t code) override;
    void AcceptCall(remote::ConnectionId c, remote::DataPipeId pipe, std::uint32_t code) override
    {
        accepted.emplace_back(static_cast<std::uint32_t>(c), code);
        acceptedPipes.push_back(static_cast<std::uint32_t>(pipe));
    }
    void CheckInCallNumbers(const std::string &list) override { numberLists.push_back(list); }
};

// Keeps the state window's rows in memory. Rows are found by their data and not by their text, and
// a row or column out of range is ignored.
class ScriptedStates final : public remote::StateList {
public:
    struct Row {
        std::vector<std::string> texts;
        remote::StateRowData data;
    };
    std::vector<Row> rows;
    int AddRow(const std::string &text, int, const remote::StateRowData &data) override;
    int FindRow(const remote::StateRowData &data) const override;
    void SetText(int row, int column, const std::string &text) override;
    void DeleteRow(int row) override;
    int RowCount() const override { return static_cast<int>(rows.size()); }
};

// Plays the user. The dialogs return as soon as their callback does, so whatever should happen
// while one is open has to happen inside the callback.
class ScriptedView final : public ManagerView {
public:
    std::vector<int> icons;
    std::vector<unsigned> told;
    std::function<void(CCallInDlg &)> onCallIn;
    int callIns = 0;
    bool exitAnswer = true;
    int exitQuestions = 0;
    std::function<bool(Preferences &)> onPreferences;

    void ShowTrayIcon(int icon, unsigned) override { icons.push_back(icon); }
    void RunCallIn(CCallInDlg &dialog) override
    {
        ++callIns;
        if (onCallIn)
            onCallIn(dialog);
        // A dialog that the callback left open, or that had no callback, is cancelled, so the
        // manager gets a decided result back.
        if (dialog.result() == CCallInDlg::Result::Open)
            dialog.Cancel();
    }
    bool RunPreferences(Preferences &preferences) override
    {
        // Without a callback the preferences count as cancelled and stay unchanged.
        return onPreferences && onPreferences(preferences);
    }
    void Tell(unsigned text) override { told.push_back(text); }
    bool AskExit() override
    {
        ++exitQuestions;
        return exitAnswer;
    }
};

// The manager under test with everything it needs. It is built with the port and state list
// attached but without libraries, so a call is turned down until AddLibrary is used.
class ManagerFixture {
public:
    ManagerFixture();
    ~ManagerFixture();
    RecordingLibrary &AddLibrary();
    // INCOMINGCALL for a new call with these numbers and CIP value; its id.
    std::uint32_t Ring(std::uint32_t cip = 2, std::string called = "0301234542");
    void Notify(remote::CapiEvent event, platform::LParam lParam, std::uint16_t value = 0);
    void Advance(std::int64_t ms);
    // The message parameter the manager gave the call.
    std::uintptr_t ParameterOf(std::uint32_t call) { return port.parameters[call]; }

    // The order of the members matters: loop and trace are built from clock, so clock has to come
    // first. The manager comes after all the objects it is given.
    platform::ManualClock clock;
    platform::EventLoop loop{clock};
    statview::StateTracer trace{statview::RemotesvcTraits(), clock};
    platform::StringTable texts{remote::RSresGerTexts()};
    ScriptedPort port;
    ScriptedStates states;
    ScriptedView view;
    // The manager is built on this object, so tests can change it after construction and before
    // the call rings.
    Preferences preferences;
    std::unique_ptr<CMainDialog> manager;

private:
    // Counts up with each Ring, so ids do not repeat within a fixture. It starts above 77, the
    // parameter one test makes up.
    std::uint32_t m_nextCall = 0x101;
};

} // namespace remotesvc::testing
