// The shared declarations are complete types that a user can implement and use.
#include "remote/include/capi_notification.h"
#include "remote/include/isdnport_interface.h"
#include "remote/include/service_lists.h"
#include "remote/include/service_notification.h"
#include "remote/statview/shared_messages.h"

#include <gtest/gtest.h>

#include <set>
#include <type_traits>

using namespace remote;

// Both ids are four bytes wide, but a connection's id does not convert to a pipe's by itself; that
// lets a method be overloaded for the two.
static_assert(sizeof(ConnectionId) == 4 && sizeof(DataPipeId) == 4);
static_assert(!std::is_convertible_v<ConnectionId, DataPipeId>);
static_assert(std::is_abstract_v<CIsdnportWnd> && std::is_abstract_v<StateList> && std::is_abstract_v<ServiceList> &&
              std::is_abstract_v<OfferList>);
// A caller's 32-bit id comes back as itself; a wider value must not alias one.
static_assert(IdOfMessageParameter(0x12345678) == 0x12345678 && IdOfMessageParameter(UINT32_MAX) == UINT32_MAX);
// With 64-bit pointers 0x100000005 must give 0; merely cut to 32 bits it would become 5 and pass
// for another caller's id. Where uintptr_t is narrower the check does not apply.
static_assert(sizeof(std::uintptr_t) < 8 || IdOfMessageParameter((std::uint64_t{1} << 32) | 5) == 0);

TEST(SharedDeclarations, CapiNotificationCarriesTheEventHighAndTheValueLow)
{
    // The event's code 0x80 goes to bits 16 and up, the value 0x3301 to the low 16 bits, which
    // makes 0x00803301; the two readers below must take the halves apart again.
    const auto w = MakeCapiNotification(CapiEvent::DataPipeReceive, 0x3301);
    EXPECT_EQ(w, 0x00803301u);
    EXPECT_EQ(CapiEventOf(w), CapiEvent::DataPipeReceive);
    EXPECT_EQ(CapiValueOf(w), 0x3301);
    EXPECT_EQ(MakeCapiNotification(CapiEvent::BProtocolSelected, 0), 0x02000000u);
}

TEST(SharedDeclarations, ServiceMessagesAndCommandsPutTheCodeInTheirOwnHalf)
{
    // To a client the value is high: 300 is 0x012C, and SVC_DATARECEIVED is 9, so the word is
    // 0x012C0009.
    EXPECT_EQ(MakeSvcMessage(SVC_DATARECEIVED, 300), 0x012C0009u);
    // A command has the code high instead: SVC_CONFIGDLG is 10, or 0x000A, with the default index
    // 0 below it.
    EXPECT_EQ(MakeSvcCommand(SVC_CONFIGDLG), 0x000A0000u);
    EXPECT_EQ(MakeSvcCommand(SVC_DISCONNECT), 0x40000u);
    EXPECT_EQ(MakeSvcCommand(SVC_REGISTER, 3), 0x00010003u);
    // SVC_DISCONNECT occurs in both forms; as a message its value 7 is read from the high half,
    // where the command above has the code.
    EXPECT_EQ(HighWord(MakeSvcMessage(SVC_DISCONNECT, 7)), 7);
    // Id 2 above length 40, which is 0x28.
    EXPECT_EQ(MakeSvcDataWord(2, 40), 0x00020028);
    // The top two bits are the acceptance flags; 0xC0000085 without them is 0x85.
    EXPECT_EQ(0xC0000085u & kServiceCodeMask, 0x85u);
}

TEST(SharedDeclarations, TheFiveSharedMessagesAreRegisteredWithDistinctIds)
{
    const auto &ids = statview::SharedMessages();
    // A set keeps equal ids once, so two messages sharing one would leave fewer than five.
    const std::set<platform::MessageId> distinct{ids.stateViewerNotification, ids.capiTrigger, ids.capiNotification,
                                                 ids.pabxServiceNotification, ids.zynServiceNotification};
    EXPECT_EQ(distinct.size(), 5u);
    EXPECT_EQ(distinct.count(0), 0u);
}

namespace {

// A port that refuses everything, to show the interface can be implemented.
class RefusingPort final : public CIsdnportWnd {
public:
    long AddRef() override { return ++count; }
    // Counts but does not delete: the test keeps the port on its stack.
    long Release() override { return --count; }
    int Construct(Hwnd, Hwnd, int) override { return 0; }
    int Config(Hwnd) override { return 0; }
    std::uint32_t Alert(ConnectionId) override { return refuse(); }
    std::uint32_t AnswerConnect(ConnectionId, std::uint16_t, Hwnd, std::uintptr_t, char *, std::uint32_t) override
    {
        return refuse();
    }
    std::uint32_t Connect(Hwnd, std::uintptr_t, ConnectionId *, char *, char *, std::uint8_t *, std::uint8_t *,
                          std::uint32_t) override
    {
        return refuse();
    }
    std::uint32_t GetInfo(ConnectionId) override { return refuse(); }
    std::uint32_t SelectBProtocol(ConnectionId, std::uint32_t) override { return refuse(); }
    std::uint32_t DisConnect(ConnectionId) override { return refuse(); }
    std::uint32_t OpenDataPipe(ConnectionId, DataPipeId *, Hwnd, std::uintptr_t) override { return refuse(); }
    std::uint32_t AnswerDataPipeOpen(DataPipeId, std::uint16_t, Hwnd, std::uintptr_t) override { return refuse(); }
    std::uint32_t FacilityRequest(std::uint32_t, std::uint16_t, std::uint8_t *) override { return refuse(); }
    std::uint32_t ResetDataPipe(DataPipeId) override { return refuse(); }
    std::uint32_t CloseDataPipe(DataPipeId) override { return refuse(); }
    std::uint32_t SendData(DataPipeId, const void *, std::uint16_t, std::uint16_t, std::uint16_t) override
    {
        return refuse();
    }
    // The comma empties the text first and then gives 0, so the caller is left with a valid
    // string.
    int GetCapiErrorText(std::uint16_t, char *text) override { return text[0] = 0, 0; }
    std::uint32_t GetCallingNumber(ConnectionId, char *) override { return refuse(); }
    std::uint32_t GetCalledNumber(ConnectionId, char *) override { return refuse(); }
    std::uint32_t GetConnectedNumber(ConnectionId, char *) override { return refuse(); }
    std::uint32_t GetConnectionType(ConnectionId, std::uint32_t *) override { return refuse(); }
    std::uint32_t SetParameter(DataPipeId, Hwnd, std::uintptr_t) override { return pipeCalls++, 0; }
    std::uint32_t SetParameter(ConnectionId, Hwnd, std::uintptr_t) override { return connectionCalls++, 0; }
    std::uint32_t GetMsgParameter(DataPipeId, std::uintptr_t *) override { return refuse(); }
    std::uint32_t GetMsgParameter(ConnectionId, std::uintptr_t *) override { return refuse(); }
    std::uint32_t GetCalledSubAddress(ConnectionId, std::uint8_t *, std::uint32_t) override { return refuse(); }
    std::uint32_t GetCallingSubAddress(ConnectionId, std::uint8_t *, std::uint32_t) override { return refuse(); }
    ~RefusingPort() override = default;

    long count = 1;
    int pipeCalls = 0, connectionCalls = 0;

private:
    // kIsdnWrongState is compared as a signed 32-bit value in the test, so the cast here is undone
    // there.
    static std::uint32_t refuse() { return static_cast<std::uint32_t>(kIsdnWrongState); }
};

} // namespace

TEST(SharedDeclarations, TheOverloadsForPipesAndConnectionsStayApart)
{
    RefusingPort port;
    CIsdnportWnd &wnd = port;
    // Both calls pass 7 and go through the base class, so the type of the id alone picks the
    // overload.
    wnd.SetParameter(DataPipeId{7}, 1, 2);
    wnd.SetParameter(ConnectionId{7}, 1, 2);
    EXPECT_EQ(port.pipeCalls, 1);
    EXPECT_EQ(port.connectionCalls, 1);
    EXPECT_EQ(static_cast<std::int32_t>(wnd.Alert(ConnectionId{1})), kIsdnWrongState);
    EXPECT_EQ(StateRowData::connectionRow(ConnectionId{5}), StateRowData::connectionRow(ConnectionId{5}));
    // The same address is used for both rows, so they differ just by the kind of row.
    EXPECT_NE(StateRowData::serviceLayer(&port), StateRowData::temporaryConnection(&port));
}
