/*
 * Implements the recording library, the scripted state list and the fixture that ties them to a
 * real CMainDialog. A test sets up libraries and preferences, then calls Ring or Notify, which run
 * the manager directly, and Advance, which lets its timers fall due. What the manager did is read
 * afterwards from the recorded members.
 */
#include "remote/remotesvc/tests/manager_fixture.h"

namespace remotesvc::testing {

int RecordingLibrary::CheckCallAcceptance(remote::OfferList *list, const char *called, const char *calling,
                                          const std::uint8_t *subaddress, std::uint32_t code)
{
    // Null numbers are recorded as empty texts, so a test cannot tell the two apart.
    checks.push_back({list != nullptr, called ? called : "", calling ? calling : "", subaddress != nullptr, code});
    // A list marks the offer round, in which serves plays no part; without one the question is
    // whether this library serves the code.
    if (list) {
        for (const auto &[text, offer] : offers)
            list->AddItem(text, offer);
        return offerResult == -2 ? static_cast<int>(offers.size()) : offerResult;
    }
    for (auto served : serves)
        if (served == code)
            return 1;
    return 0;
}

int ScriptedStates::AddRow(const std::string &text, int, const remote::StateRowData &data)
{
    // Five texts, to match the column limit in SetText.
    rows.push_back({{text, "", "", "", ""}, data});
    return RowCount() - 1;
}

int ScriptedStates::FindRow(const remote::StateRowData &data) const
{
    for (int i = 0; i < RowCount(); ++i)
        if (rows[static_cast<std::size_t>(i)].data == data)
            return i;
    return -1;
}

void ScriptedStates::SetText(int row, int column, const std::string &text)
{
    if (row >= 0 && row < RowCount() && column >= 0 && column < 5)
        rows[static_cast<std::size_t>(row)].texts[static_cast<std::size_t>(column)] = text;
}

void ScriptedStates::DeleteRow(int row)
{
    if (row >= 0 && row < RowCount())
        rows.erase(rows.begin() + row);
}

ManagerFixture::ManagerFixture()
{
    manager = std::make_unique<CMainDialog>(trace, texts, view, preferences);
    manager->SetPort(&port);
    manager->SetStateList(&states);
}

// The manager holds pointers to the port and the state list, so it goes while they still live.
ManagerFixture::~ManagerFixture() { manager.reset(); }

RecordingLibrary &ManagerFixture::AddLibrary()
{
    auto library = std::make_unique<RecordingLibrary>();
    // Taken before the move and still valid after it: only the owning pointer moves, not the
    // library.
    auto &ref = *library;
    manager->Libraries().push_back(std::move(library));
    return ref;
}

std::uint32_t ManagerFixture::Ring(std::uint32_t cip, std::string called)
{
    const std::uint32_t call = m_nextCall++;
    // The port has to know the call before the notification, because the manager asks it for
    // numbers and type while handling that.
    port.calls[call] = {cip, std::move(called), "0711999", false};
    Notify(remote::CapiEvent::IncomingCall, call, static_cast<std::uint16_t>(cip));
    return call;
}

void ManagerFixture::Notify(remote::CapiEvent event, platform::LParam lParam, std::uint16_t value)
{
    manager->OnCapiNotify(remote::MakeCapiNotification(event, value), lParam);
}

void ManagerFixture::Advance(std::int64_t ms)
{
    // Small steps with a pump after each let timers run close to their due time, and those they
    // set again can run within the same call. A time that is no multiple of 10 is rounded up: 15
    // advances by 20.
    for (std::int64_t done = 0; done < ms; done += 10) {
        clock.advance(10);
        loop.pump();
    }
}

} // namespace remotesvc::testing
