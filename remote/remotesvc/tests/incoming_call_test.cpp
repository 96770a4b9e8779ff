// The manager's handling of incoming calls on a manual clock with a scripted port.
#include "remote/include/service_notification.h"
#include "remote/remotesvc/number_list.h"
#include "remote/remotesvc/rsres_ids.h"
#include "remote/remotesvc/tests/manager_fixture.h"

#include <gtest/gtest.h>

namespace remotesvc::testing {
namespace {

using remote::CapiEvent;

// Collects the reject values in the order the port took the answers. An answer for a call the port
// no longer knows is missing here, because AnswerConnect returns an error before it records
// anything.
std::vector<std::uint16_t> Rejects(const ScriptedPort &port)
{
    std::vector<std::uint16_t> rejects;
    for (const auto &answer : port.answers)
        rejects.push_back(answer.reject);
    return rejects;
}

// CIP value 1 is turned away with reject value 1, unlike the 3 that the busy cases below expect.
// AnswerConnect records in answers and not in log, so an empty log means that neither Alert nor
// DisConnect was called.
TEST(IncomingCall, ASpeechCallIsIgnoredAndNeverAlerted)
{
    ManagerFixture f;
    f.AddLibrary().offers = {{"Konfiguration", 0x81}};
    f.Ring(1);
    EXPECT_EQ(Rejects(f.port), (std::vector<std::uint16_t>{1}));
    EXPECT_TRUE(f.port.log.empty());
    EXPECT_EQ(f.view.callIns, 0);
}

// The comparison is made from the end of the called number: 0301234542 ends with 42 and 55100 with
// 100, so both pass. 12343 ends with neither, 2 is shorter than both entries, and an empty list
// lets nothing through while the check is on.
TEST(IncomingCall, CalledNumberMustEndWithOneOfTheList)
{
    struct Case {
        std::vector<std::string> list;
        std::string called;
        bool passes;
    } cases[] = {
        {{"42", "100"}, "0301234542", true}, {{"42", "100"}, "55100", true}, {{"42", "100"}, "12343", false},
        {{"42", "100"}, "2", false},         {{}, "0301234542", false},
    };
    for (const auto &c : cases) {
        // A new fixture for each case keeps the answers of one case out of the next.
        ManagerFixture f;
        f.preferences.checkNumbers = true;
        f.preferences.calledNumbers = c.list;
        // With confirmation on, a passing call would open the dialog, and the view cancels a
        // dialog that no script has closed. Turning it off sends the call straight to the library,
        // so a passing call leaves answers empty.
        f.preferences.confirmCall = false;
        auto &library = f.AddLibrary();
        library.offers = {{"Konfiguration", 0x81}};
        library.serves = {0x81};
        f.Ring(2, c.called);
        // This has to be fatal: the next check reads answers[0], which exists only when the call
        // was rejected.
        ASSERT_EQ(f.port.answers.empty(), c.passes) << c.called;
        if (!c.passes) {
            EXPECT_EQ(f.port.answers[0].reject, 1) << c.called;
        }
    }
}

TEST(IncomingCall, NumberListIsReadWithinItsSizeAndSkipsEmptyTexts)
{
    // The literal is split because \0 followed by 100 would be read as the octal escape \010 and a
    // 0. The seven bytes are 42, two zero bytes and 100, so the last number ends at the size and
    // not at a terminator, and the empty text between the zeros gives no entry.
    EXPECT_EQ(ParseNumberList(std::string("42\0\0" "100", 7)), (std::vector<std::string>{"42", "100"}));
    // Building ends each number with a zero byte, the last one too: 2 + 1 + 3 + 1 = 7 bytes. The
    // explicit length keeps std::string from stopping at the first zero.
    EXPECT_EQ(BuildNumberList({"42", "100"}), std::string("42\0" "100\0", 7));
    EXPECT_TRUE(ParseNumberList({}).empty());
}

TEST(IncomingCall, WithoutConfirmationTheOneMatchingOfferIsTakenAtOnce)
{
    ManagerFixture f;
    f.preferences.confirmCall = false;
    auto &library = f.AddLibrary();
    // The high bits of an offer do not reach the library again: 0xC0000102 is checked and accepted
    // as 0x102. That is why serves holds the bare code.
    library.offers = {{"Konfiguration", 0x80000101}, {"Download", 0xC0000102}};
    library.serves = {0x102};
    const auto call = f.Ring();
    EXPECT_EQ(f.view.callIns, 0);
    ASSERT_EQ(library.accepted.size(), 1u);
    EXPECT_EQ(library.accepted[0], std::make_pair(call, 0x00000102u));
    // The last check is the one made with the chosen code before the hand-over. It still carries
    // the caller's subaddress, unlike the check after an identification.
    EXPECT_EQ(library.checks.back().code, 0x102u);
    EXPECT_TRUE(library.checks.back().withSubaddress);
    // Alert has to be the first thing the port hears about the call, before the library takes it.
    EXPECT_EQ(f.port.log.front(), "Alert " + std::to_string(call));
}

TEST(IncomingCall, ConfirmationIsAskedByDefaultAndCountsDownToBusy)
{
    ManagerFixture f;
    EXPECT_TRUE(f.preferences.confirmCall);
    f.AddLibrary().offers = {{"Konfiguration", 0x81}};
    std::vector<std::string> shown;
    // The script stands in for the dialog's modal loop and feeds OnTimer its own times, so the
    // fixture's clock does not move. The remaining time is rounded down: after 7500 ms there are
    // 12.5 seconds left and the text says 12.
    f.view.onCallIn = [&](CCallInDlg &dialog) {
        shown.push_back(dialog.CountDownText());
        const auto start = f.clock.monotonicMs();
        dialog.OnTimer(start + 7500);
        shown.push_back(dialog.CountDownText());
        dialog.OnTimer(start + 19999);
        // The limit is exact: one millisecond before 20 seconds the dialog is still open, and the
        // next tick closes it. Since the timer has closed it, RunCallIn does not cancel it
        // afterwards.
        EXPECT_EQ(dialog.result(), CCallInDlg::Result::Open);
        dialog.OnTimer(start + 20000);
    };
    f.Ring();
    EXPECT_EQ(f.view.callIns, 1);
    EXPECT_EQ(shown, (std::vector<std::string>{"Der Ruf wird in 20 Sekunden abgewiesen.",
                                               "Der Ruf wird in 12 Sekunden abgewiesen."}));
    EXPECT_EQ(Rejects(f.port), (std::vector<std::uint16_t>{3}));
}

TEST(IncomingCall, AChosenCodeNobodyServesIsAnsweredBusy)
{
    ManagerFixture f;
    auto &library = f.AddLibrary();
    // The library offers 0x81 but has nothing in serves, so the second check, made with the chosen
    // code, returns 0 and no library is left to take the call.
    library.offers = {{"Konfiguration", 0x81}};
    f.view.onCallIn = [](CCallInDlg &dialog) { dialog.Choose(0); };
    f.Ring();
    EXPECT_TRUE(library.accepted.empty());
    EXPECT_EQ(Rejects(f.port), (std::vector<std::uint16_t>{3}));
}

TEST(IncomingCall, TheFirstLibraryServingTheChosenCodeGetsTheCall)
{
    ManagerFixture f;
    auto &first = f.AddLibrary();
    auto &second = f.AddLibrary();
    auto &third = f.AddLibrary();
    // Offering a code and serving it are separate: the first library offers 0x81 but declines it
    // in the check that follows. The second accepts it and ends the search, so the third is not
    // asked about the code.
    first.offers = {{"Konfiguration", 0x81}};
    second.serves = {0x81};
    third.serves = {0x81};
    f.view.onCallIn = [](CCallInDlg &dialog) { dialog.Choose(0); };
    const auto call = f.Ring();
    EXPECT_TRUE(first.accepted.empty());
    EXPECT_EQ(second.accepted, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{call, 0x81}}));
    EXPECT_TRUE(third.checks.size() == 1); // only the offer round
    // The manager itself does not answer a call that it hands to a library.
    EXPECT_TRUE(f.port.answers.empty());
}

// The program ends (and its port goes) while the confirmation is open: the answer to the
// dialog reaches no port.
TEST(IncomingCall, AnEndWhileTheDialogIsOpenLeavesThePortAlone)
{
    ManagerFixture f;
    f.AddLibrary().offers = {{"Konfiguration", 0x81}};
    std::size_t logged = 0;
    // The port is detached from inside the dialog's run, so the manager is still in the middle of
    // handling the call when RunCallIn returns. The log size is taken after the detach, which
    // leaves out whatever detaching itself does.
    f.view.onCallIn = [&](CCallInDlg &dialog) {
        f.manager->DetachPort();
        f.manager->SetStateList(nullptr);
        logged = f.port.log.size();
        // The scripted port still knows the call, so an answer sent by mistake would succeed and
        // show up in answers.
        dialog.Choose(0);
    };
    f.Ring();
    EXPECT_EQ(f.view.callIns, 1);
    EXPECT_EQ(f.port.log.size(), logged);
    EXPECT_TRUE(f.port.answers.empty());
}

TEST(IncomingCall, DisconnectedClosesTheOpenDialog)
{
    ManagerFixture f;
    f.AddLibrary().offers = {{"Konfiguration", 0x81}};
    // Starts with a value the test does not expect, so the check fails if the script never runs.
    CCallInDlg::Result seen = CCallInDlg::Result::Ok;
    f.view.onCallIn = [&](CCallInDlg &dialog) {
        const auto call = static_cast<std::uint32_t>(dialog.Call().connection);
        // Set before the notification, so the port already refuses the handle when the manager
        // reacts to the disconnect.
        f.port.calls[call].gone = true;
        // The notification names the call by the message parameter the manager stored in the port,
        // not by the connection id.
        f.Notify(CapiEvent::Disconnected, f.ParameterOf(call));
        seen = dialog.result();
    };
    f.Ring();
    EXPECT_EQ(seen, CCallInDlg::Result::Cancel);
    EXPECT_TRUE(f.port.answers.empty()); // the busy answer was refused: the call had gone
}

TEST(IncomingCall, ABusyCallsDisconnectedLeavesALiveCallCounted)
{
    ManagerFixture f;
    // 77 is a message parameter made up by the test, not one the manager stored in the port. It
    // stands for a live call that the busy one must not disturb.
    f.Notify(CapiEvent::Connected, 77);
    EXPECT_EQ(f.manager->ConnectedCalls(), 1);
    EXPECT_EQ(f.manager->Tray(), TrayState::Connected);
    const auto busy = f.Ring(); // no library: cancelled at once
    // The busy call was never connected, so its Disconnected must not lower the count. If it did,
    // the count would reach 0 and the tray would go idle while call 77 is still up.
    f.Notify(CapiEvent::Disconnected, f.ParameterOf(busy));
    EXPECT_EQ(f.manager->ConnectedCalls(), 1);
    EXPECT_EQ(f.manager->Tray(), TrayState::Connected);
    f.Notify(CapiEvent::Disconnected, 77);
    EXPECT_EQ(f.manager->ConnectedCalls(), 0);
    EXPECT_EQ(f.manager->Tray(), TrayState::Idle);
}

TEST(IncomingCall, TheTrayAnimatesWhileItRings)
{
    ManagerFixture f;
    // Time passes while the dialog is open, so the animation has to run from the event loop during
    // RunCallIn.
    f.view.onCallIn = [&](CCallInDlg &) { f.Advance(800); };
    f.AddLibrary().offers = {{"Konfiguration", 0x81}};
    // Drops the icons shown before the call, so the list below starts with the ringing.
    f.view.icons.clear();
    const auto call = f.Ring();
    // The sequence has four icons and starts again after 127, so 124 appears twice within the 800
    // ms.
    EXPECT_EQ(f.view.icons, (std::vector<int>{124, 125, 126, 127, 124}));
    f.Notify(CapiEvent::Disconnected, f.ParameterOf(call));
    // Clearing after the disconnect leaves out the icon that the end of the call may show. Nothing
    // may follow it, or the animation timer would still be running.
    f.view.icons.clear();
    f.Advance(400);
    EXPECT_TRUE(f.view.icons.empty());
}

// Brings a call to the point where the manager itself has answered it and queries the caller over
// a data pipe, because no library could tell the service from the call alone. The tests then play
// the caller's side with Reply, or let time pass.
class Identification : public ::testing::Test {
protected:
    // A call answered for identification, its pipe 0x501 open.
    std::uint32_t AnswerAndOpenPipe()
    {
        f.preferences.confirmCall = false;
        // A result of -1 from the offer round makes the manager answer the call with reject 0 and
        // identify the caller, instead of choosing among offers.
        first.offerResult = -1;
        second.offerResult = -1;
        const auto call = f.Ring();
        EXPECT_EQ(f.port.answers.size(), 1u);
        EXPECT_EQ(f.port.answers[0].reject, 0);
        // The pipe has to be tied to the call first, so that GetMsgParameter for pipe 0x501 leads
        // to the call's parameter.
        f.port.pipeCall[0x501] = call;
        // The two notifications carry different things: DataPipeOpen the pipe id, DataPipeOpened
        // the message parameter of the call.
        f.Notify(CapiEvent::DataPipeOpen, 0x501);
        f.Notify(CapiEvent::DataPipeOpened, f.ParameterOf(call));
        return call;
    }
    void Reply(std::vector<std::uint8_t> bytes, std::uint32_t call)
    {
        // The record points into bytes, so it is valid only until this method returns; the manager
        // has to use the data within OnCapiNotify.
        remote::DataPipeReceiveRecord record;
        record.messageParameter = f.ParameterOf(call);
        record.length = static_cast<std::uint16_t>(bytes.size());
        record.data = bytes.data();
        // A receive notification without a record comes first. The tests hold only if the manager
        // passes over it and handles the real one that follows.
        f.Notify(CapiEvent::DataPipeReceive, 0);
        f.manager->OnCapiNotify(remote::MakeCapiNotification(CapiEvent::DataPipeReceive, 0),
                                reinterpret_cast<platform::LParam>(&record));
    }

    // Must stay ahead of the two references, which are initialised by calling AddLibrary on it.
    ManagerFixture f;
    RecordingLibrary &first = f.AddLibrary();
    RecordingLibrary &second = f.AddLibrary();
};

TEST_F(Identification, QueriesWith0x80Then0x90AndClearsWithoutAReply)
{
    const auto call = AnswerAndOpenPipe();
    ASSERT_EQ(f.states.RowCount(), 1);
    EXPECT_EQ(f.states.rows[0].texts[4], f.texts.text(kStrIdentifying));
    using Bytes = std::vector<std::uint8_t>;
    EXPECT_EQ(f.port.sent, (std::vector<Bytes>{{0x10, 0x00, 0x00, 0x03, 0x01, 0x80, 0x00}}));
    // Time is cut close around the repeat: at 490 ms there is still one query, at 510 ms there are
    // two, and they differ in byte 5, 0x80 and then 0x90.
    f.Advance(490);
    EXPECT_EQ(f.port.sent.size(), 1u);
    f.Advance(20);
    ASSERT_EQ(f.port.sent.size(), 2u);
    EXPECT_EQ(f.port.sent[1][5], 0x90);
    // 1020 ms after the first query the manager gives up and disconnects. The row stays with its
    // text until Disconnected arrives, and only then is it deleted.
    f.Advance(510);
    EXPECT_EQ(f.states.rows[0].texts[4], f.texts.text(kStrNoReply));
    EXPECT_EQ(f.port.log.back(), "DisConnect " + std::to_string(call));
    f.Notify(CapiEvent::Disconnected, f.ParameterOf(call));
    EXPECT_EQ(f.states.RowCount(), 0);
}

TEST_F(Identification, TheReplysCodeGoesToTheFirstLibraryServingIt)
{
    second.serves = {0x81};
    const auto call = AnswerAndOpenPipe();
    // Forgets the check of the offer round, so the one counted below comes from the reply.
    first.checks.clear();
    Reply({0x10, 0x00, 0x00, 0x03, 0x01, 0x81, 0x00}, call);
    ASSERT_EQ(first.checks.size(), 1u);
    // After an identification the libraries are asked with the code alone: no offer list, no
    // numbers and no subaddress. The code is byte 5 of the reply, 0x81.
    EXPECT_EQ(first.checks[0], (RecordingLibrary::Check{false, "", "", false, 0x81}));
    EXPECT_EQ(second.accepted, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{call, 0x81}}));
    // The open pipe goes to the library together with the call.
    EXPECT_EQ(second.acceptedPipes, std::vector<std::uint32_t>{0x501});
    EXPECT_EQ(f.states.RowCount(), 0); // the temporary connection is gone
}

TEST_F(Identification, AShortReplyIsBad)
{
    const auto call = AnswerAndOpenPipe();
    // The same reply as above without its last byte: six bytes instead of seven. The code in byte
    // 5 is there, but the manager must not use it.
    Reply({0x10, 0x00, 0x00, 0x03, 0x01, 0x81}, call);
    EXPECT_EQ(f.states.rows[0].texts[4], f.texts.text(kStrBadReply));
    EXPECT_EQ(f.port.log.back(), "DisConnect " + std::to_string(call));
}

TEST_F(Identification, ACallWhosePipeNeverOpensIsClearedAfterTwoSeconds)
{
    f.preferences.confirmCall = false;
    // The second library keeps its default and returns 0 for its empty offers, so a single -1 is
    // enough to start the identification.
    first.offerResult = -1;
    const auto call = f.Ring();
    // No pipe notification is sent, so the wait for the pipe runs out between 1990 and 2010 ms.
    f.Advance(1990);
    EXPECT_TRUE(f.port.log.back().starts_with("Alert"));
    f.Advance(20);
    EXPECT_EQ(f.port.log.back(), "DisConnect " + std::to_string(call));
}

// At the program's end the port goes before the manager: what is still queued for a call
// in identification reaches no port, and its temporary connection is gone.
TEST_F(Identification, NothingQueuedReachesThePortOnceItIsDetached)
{
    const auto call = AnswerAndOpenPipe();
    ASSERT_EQ(f.states.RowCount(), 1);
    // Taken before the detach, unlike in the dialog test, so DetachPort itself may not log or send
    // anything either.
    const std::size_t logged = f.port.log.size(), sent = f.port.sent.size();
    f.manager->DetachPort();
    EXPECT_EQ(f.states.RowCount(), 0);
    f.Notify(CapiEvent::DataPipeOpen, 0x501);
    f.Notify(CapiEvent::DataPipeOpened, f.ParameterOf(call));
    Reply({0x10, 0x00, 0x00, 0x03, 0x01, 0x81, 0x00}, call);
    f.Ring();
    // Long enough for both the repeat of the query and the two second wait for a pipe to fall due,
    // had their timers survived the detach.
    f.Advance(3000);
    EXPECT_EQ(f.port.log.size(), logged);
    EXPECT_EQ(f.port.sent.size(), sent);
}

TEST(ServiceNotify, TheCountsDecideWhetherLeavingAsks)
{
    ManagerFixture f;
    EXPECT_TRUE(f.manager->ConfirmExit());
    EXPECT_EQ(f.view.exitQuestions, 0);
    // A registered service makes leaving a question, and a lock does so as well, even after the
    // service has gone. With both counts at zero ConfirmExit agrees without asking, so two
    // questions are counted over the four calls.
    f.manager->OnServiceNotify(remote::MakeSvcCommand(remote::SVC_REGISTER), 0);
    f.view.exitAnswer = false;
    EXPECT_FALSE(f.manager->ConfirmExit());
    f.manager->OnServiceNotify(remote::MakeSvcCommand(remote::SVC_UNREGISTER), 0);
    f.manager->OnServiceNotify(remote::MakeSvcCommand(remote::SVC_LOCKREMOTESVC), 1);
    EXPECT_FALSE(f.manager->ConfirmExit());
    f.manager->ClearCounts();
    EXPECT_TRUE(f.manager->ConfirmExit());
    EXPECT_EQ(f.view.exitQuestions, 2);
}

TEST(ServiceNotify, PreferencesOkHandsTheNewListToEveryLibrary)
{
    ManagerFixture f;
    auto &library = f.AddLibrary();
    // The script changes the preferences in place, and returning true stands for OK.
    f.view.onPreferences = [](Preferences &p) {
        p.calledNumbers = {"42", "100"};
        return true;
    };
    f.manager->OnServiceNotify(remote::MakeSvcCommand(remote::SVC_CONFIGDLG), 0);
    // The library gets the list in its stored form, with a zero byte after each number.
    EXPECT_EQ(library.numberLists, (std::vector<std::string>{std::string("42\0" "100\0", 7)}));
}

} // namespace
} // namespace remotesvc::testing
