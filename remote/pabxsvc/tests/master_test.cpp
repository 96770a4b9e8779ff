/*
 * Checks the master from outside: commands and CAPI events go in as window messages, calls through
 * AcceptCall, and the results show in return values, forwarded messages, rows and port records.
 * Most tests use the fixture's open master with its seven service kinds, which are addressed by
 * index 0 to 6. Index 7 serves as the first invalid one. Where a test needs several connections,
 * it gives each its own id, since the port's records are kept by id.
 */
#include "remote/pabxsvc/tests/master_fixture.h"

#include "platform/shared_memory.h"
#include "remote/include/service_kinds.h"
#include "remote/pabxsvc/app_chain.h"
#include "remote/pabxsvc/layer3.h"
#include "sim/pabx/service_kinds.h"

#include <cstring>

namespace pabxsvc::testing {
namespace {

// Indexes into the master's kinds, the same numbers that go into a command as its index.
constexpr std::size_t kConfig = 0, kDownload = 1, kCharge = 2, kLcr = 3;

// The service and the PABX each keep their own table. They are compared position by position, so a
// different order fails just like a different code.
TEST(ServiceKindTable, MatchesWhatThePabxExpects)
{
    // Stops the test on unequal sizes, because the loop uses one index for both tables.
    ASSERT_EQ(remote::kServiceKinds.size(), sim::pabx::ServiceKinds().size());
    for (std::size_t i = 0; i < remote::kServiceKinds.size(); ++i) {
        const auto &ours = remote::kServiceKinds[i];
        const auto &pabx = sim::pabx::ServiceKinds()[i];
        EXPECT_EQ(ours.section, pabx.section);
        EXPECT_EQ(ours.serviceCode, pabx.serviceCode);
        EXPECT_EQ(ours.userId, pabx.userId);
        EXPECT_EQ(ours.subaddressMark, pabx.subaddress);
    }
    // The leading 4 is the number of bytes that follow it: 0xA0, 0xD0, 'K' and 'F'.
    EXPECT_EQ(remote::CallingSubaddressOf(remote::kServiceKinds[0]),
              (std::array<std::uint8_t, 5>{4, 0xA0, 0xD0, 'K', 'F'}));
}

TEST_F(MasterTest, OpenMakesTheMasterWindowAndOneRowPerKind)
{
    EXPECT_EQ(platform::findTarget(std::nullopt, "Master ZYN Zelko"), master->Window());
    ASSERT_EQ(services.RowCount(), 7);
    EXPECT_EQ(services.rows[0].text, "Konfiguration");
    EXPECT_EQ(services.rows[6].text, "Telefonbuch");
    // Row and kind share their index, and the row holds the window of its kind, which is how a row
    // leads back to its kind.
    EXPECT_EQ(services.rows[2].window, master->Kind(kCharge)->Window());
    // The first master is still open here, and the second Open has to fail with 28.
    CMaster second(app, &dialogs);
    EXPECT_EQ(second.Open(0, &port, &services, &states), 28);
}

// One call offered to the master. The two "in" strings are the filters stored for filteredKind,
// while called and calling are the numbers of the call itself. The result is the number of kinds
// that take the call, or -1 in the cases where the code is 0 and no filter matches.
struct AcceptanceCase {
    const char *name;
    std::uint32_t code;
    std::size_t filteredKind; // 7: none
    const char *inCalled;
    const char *inCalling;
    const char *called;
    const char *calling;
    int result;
    std::vector<std::uint32_t> items;
};

// googletest finds this overload by its name and uses it in messages; otherwise it would print the
// struct's raw bytes.
void PrintTo(const AcceptanceCase &c, std::ostream *os)
{
    *os << c.name;
}

class Acceptance : public MasterTest, public ::testing::WithParamInterface<AcceptanceCase> {};

TEST_P(Acceptance, CountsTheKindsAndGivesTheirCodes)
{
    const AcceptanceCase &c = GetParam();
    // One kind at most gets filters. The value 7 lies past the last kind and leaves all of them
    // unfiltered.
    if (c.filteredKind < 7) {
        Settings(c.filteredKind).Set(kEntryInCalledNumber, c.inCalled);
        Settings(c.filteredKind).Set(kEntryInCallingNumber, c.inCalling);
    }
    OfferItems offers;
    EXPECT_EQ(master->CheckCallAcceptance(&offers, c.called, c.calling, c.code), c.result);
    // The codes are compared as a list, so the offers must also come in the order of the kinds.
    std::vector<std::uint32_t> items;
    for (const auto &item : offers.Items())
        items.push_back(item.code);
    EXPECT_EQ(items, c.items);
}

// A kind's code may stand in the low byte (0x81) or the high word (0x00850000), and the item
// carries it in the high word. 0x80 alone offers all seven, with or without the top bits, and then
// null numbers are accepted. 0x41 lacks the mark and 0x181 is no kind's code, so both give 0. With
// code 0 the filters decide: called filter 22 fits 0301122, which ends in 22, and adds 0x80000000;
// calling filter 99 fits 0171299 and adds 0x40000000.
INSTANTIATE_TEST_SUITE_P(
    Codes, Acceptance,
    ::testing::Values(
        AcceptanceCase{"ConfigByLowCode", 0x81, 7, "", "", "22", "0301", 1, {0x00810000}},
        AcceptanceCase{"AllByMarkAlone",
                       0x80,
                       7,
                       "",
                       "",
                       "22",
                       "0301",
                       7,
                       {0x00810000, 0x00830000, 0x00850000, 0x00870000, 0x00840000, 0x00890000, 0x008A0000}},
        AcceptanceCase{"AllByMarkWithFlags", 0xC0000080, 7, "", "", nullptr, nullptr, 7,
                       {0x00810000, 0x00830000, 0x00850000, 0x00870000, 0x00840000, 0x00890000, 0x008A0000}},
        AcceptanceCase{"ChargeByHighCode", 0x00850000, 7, "", "", "22", "0301", 1, {0x00850000}},
        AcceptanceCase{"ChargeByBoth", 0x00850085, 7, "", "", "22", "0301", 1, {0x00850000}},
        AcceptanceCase{"NoMark", 0x41, 7, "", "", "22", "0301", 0, {}},
        AcceptanceCase{"NoKindsCode", 0x181, 7, "", "", "22", "0301", 0, {}},
        AcceptanceCase{"NoFiltersAnywhere", 0, 7, "", "", "22", "0301", -1, {}},
        AcceptanceCase{"LcrByCalledNumber", 0, kLcr, "22", "", "0301122", "0711", 1, {0x80870000}},
        AcceptanceCase{"DownloadByCallingNumber", 0, kDownload, "22", "99", "0301", "0171299", 1, {0x40830000}},
        AcceptanceCase{"FilteredKindNotMatchedOthersUnfiltered", 0, kLcr, "22", "", "0301", "0711", -1, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// The list holds the numbers still answered, each ended by a zero, and the size says how much of
// it counts. A kind whose called number is not in the list loses both filters, the calling number
// too.
TEST_F(MasterTest, CheckInCallNumbersKeepsOnlyFiltersOfNumbersStillAnswered)
{
    struct Case {
        const char *list;
        std::size_t size;
        const char *inCalled;
        bool kept;
    };
    // The literals are split after each \0 because "\033" would be read as one octal escape. Size
    // 4 cuts the second number down to "3", so 33 is not found. An empty string at the front does
    // not end the list, and size 0 means no numbers, which clears the filters.
    const Case cases[] = {
        {"22\0" "33\0", 6, "22", true},
        {"22\0" "33\0", 6, "44", false},
        {"22\0" "33", 5, "33", true}, // a last string without its zero
        {"22\0" "33\0", 4, "33", false}, // beyond the size
        {"\0" "22\0", 4, "22", true},
        {"22\0" "33\0", 0, "22", false},
    };
    for (const Case &c : cases) {
        for (std::size_t k = 0; k < 7; ++k) {
            Settings(k).Set(kEntryInCalledNumber, c.inCalled);
            Settings(k).Set(kEntryInCallingNumber, "0711");
        }
        // The result is 0 whether filters were kept or cleared.
        EXPECT_EQ(master->CheckInCallNumbers(c.list, c.size), 0);
        for (std::size_t k = 0; k < 7; ++k) {
            EXPECT_EQ(Settings(k).Get(kEntryInCalledNumber), c.kept ? c.inCalled : "") << c.inCalled << " " << c.size;
            EXPECT_EQ(Settings(k).Get(kEntryInCallingNumber), c.kept ? "0711" : "");
        }
    }
}

TEST_F(MasterTest, RegistrationsAreForwardedToTheManager)
{
    EXPECT_EQ(Command(remote::SVC_REGISTER, kCharge, client.handle()), 1);
    EXPECT_EQ(Command(remote::SVC_REGISTERMULTIPLE, kLcr, client.handle()), 1);
    ASSERT_EQ(forwarded.size(), 2u);
    // The low word is the kind's index, 2 and then 3. The high word is 1 for both commands, so the
    // manager cannot tell a multiple registration from a single one; only the registration's
    // m_multiple flag shows it.
    EXPECT_EQ(forwarded[0].wParam, 0x00010002u);
    EXPECT_EQ(forwarded[1].wParam, 0x00010003u);
    EXPECT_EQ(forwarded[1].lParam, static_cast<platform::LParam>(client.handle()));
    EXPECT_NE(master->Kind(kCharge)->FindRegistration(client.handle()), nullptr);
    EXPECT_TRUE(master->Kind(kLcr)->FindRegistration(client.handle())->m_multiple);

    EXPECT_EQ(Command(remote::SVC_UNREGISTER, kCharge, client.handle()), 1);
    EXPECT_EQ(forwarded.size(), 3u);
    EXPECT_EQ(master->Kind(kCharge)->FindRegistration(client.handle()), nullptr);
    // Not registered (any more): nothing forwarded.
    EXPECT_EQ(Command(remote::SVC_UNREGISTER, kCharge, client.handle()), 1);
    EXPECT_EQ(forwarded.size(), 3u);
}

// A command code without meaning and a kind index one past the end are both answered without a
// registration or a forwarded message. Connect reports the bad index as 20, while register still
// answers 1.
TEST_F(MasterTest, UnknownCommandsAndKindsChangeNothing)
{
    EXPECT_EQ(Command(static_cast<remote::SvcCode>(99), kCharge, client.handle()), 1);
    EXPECT_EQ(Command(remote::SVC_REGISTER, 7, client.handle()), 1);
    EXPECT_EQ(Command(remote::SVC_CONNECT, 7, client.handle()), 20);
    EXPECT_TRUE(forwarded.empty());
    for (std::size_t k = 0; k < 7; ++k)
        EXPECT_EQ(master->Kind(k)->RegistrationCount(), 0u);
}

TEST_F(MasterTest, ConnectFromAWindowWhoseParentIsNotRegisteredIs20)
{
    // The kind does have a registered client, so the 20 below comes from the stray window and not
    // from an empty kind.
    Command(remote::SVC_REGISTER, kCharge, client.handle());
    platform::CallbackTarget stray("Stray", "", [](const platform::Message &) { return platform::LResult{0}; });
    EXPECT_EQ(Command(remote::SVC_CONNECT, kCharge, stray.handle()), 20);
    EXPECT_EQ(master->ConnectionCount(), 0u);
}

TEST_F(MasterTest, ListConnectionsWritesWholePairsIntoTheClientsArea)
{
    Command(remote::SVC_REGISTER, kCharge, client.handle());
    platform::SharedMemory area;
    // The area belongs to the client and is found by its name, which is built from the client's
    // window handle.
    ASSERT_TRUE(area.open("fmReceive" + platform::formatHandle(client.handle()), 4096));
    // The 0x55 pattern makes each byte the master writes, or leaves alone, visible afterwards.
    std::memset(area.data(), 0x55, 4096);
    // Without connections nothing is written.
    EXPECT_EQ(Command(remote::SVC_LISTCONNECTIONS, kCharge, client.handle()), 0);
    EXPECT_EQ(static_cast<unsigned char *>(area.data())[0], 0x55);

    port.callingNumber = "0711";
    port.calledNumber = "43";
    master->AcceptCall(remote::ConnectionId{0x101}, remote::DataPipeId{0x10101}, 0x00850085);
    auto *outgoing = new CLayer3(master->Context());
    remote::ConnectionId call{};
    // Each connection gets an id of its own; 0x101 is already taken by the accepted call.
    port.nextConnection = remote::ConnectionId{0x102};
    outgoing->LinkUp(nullptr, &states, "0301", "42", &call, nullptr);
    // The accepted call is first in the chain, the outgoing one second.
    EXPECT_EQ(Command(remote::SVC_LISTCONNECTIONS, kCharge, client.handle()), 2);
    const char expected[] = "0711\0" "43\0" "0301\0" "42\0";
    // The four strings with their zeros take 5 + 3 + 5 + 3 = 16 bytes. sizeof gives 17 because of
    // the literal's own closing zero, hence the - 1.
    EXPECT_EQ(std::memcmp(area.data(), expected, sizeof expected - 1), 0);

    // Pairs that do not fit whole stay out.
    auto *big = new CLayer3(master->Context());
    port.nextConnection = remote::ConnectionId{0x103};
    // This pair needs 4086 + 2 = 4088 bytes and would fit into an empty area of 4096. Behind the
    // 16 bytes of the first two pairs it would end at 4104.
    big->LinkUp(nullptr, &states, std::string(4085, '1'), "9", &call, nullptr);
    std::memset(area.data(), 0x55, 4096);
    EXPECT_EQ(Command(remote::SVC_LISTCONNECTIONS, kCharge, client.handle()), 2);
    // Byte 16 is the first one behind the two whole pairs. It keeps the pattern, so no part of the
    // long number was written.
    EXPECT_EQ(static_cast<unsigned char *>(area.data())[sizeof expected - 1], 0x55);

    // A window of the client without the area: 0.
    EXPECT_EQ(Command(remote::SVC_LISTCONNECTIONS, kCharge, manager.handle()), 0);
}

TEST_F(MasterTest, CloseEndsConnectionsUnregistersClientsAndRemovesRows)
{
    Command(remote::SVC_REGISTER, kCharge, client.handle());
    master->AcceptCall(remote::ConnectionId{0x101}, remote::DataPipeId{0x10101}, 0x00850085);
    ASSERT_EQ(master->ConnectionCount(), 1u);
    // A row whose window is none of the master's; closing must leave it in place.
    services.AddRow("Fernwartung", 0, manager.handle());
    // The fixture's destructor resets the pointer once more, which does nothing when it is already
    // empty.
    master.reset();
    loop.pump();
    EXPECT_EQ(port.disconnects, (std::vector<remote::ConnectionId>{remote::ConnectionId{0x101}}));
    ASSERT_EQ(clientGot.size(), 1u);
    EXPECT_EQ(clientGot[0].wParam, 2u);
    EXPECT_EQ(clientGot[0].lParam, 0);
    ASSERT_EQ(services.RowCount(), 1);
    EXPECT_EQ(services.rows[0].text, "Fernwartung");
}

// The lParam of a CAPI event names the layer it is meant for. Neither 0 nor 77 belongs to one, so
// the events reach the manager with lParam unchanged and no connection is touched.
TEST_F(MasterTest, CapiEventsOfUnknownLayersAreOnlyForwarded)
{
    const auto capi = statview::SharedMessages().capiNotification;
    platform::sendMessage(master->Window(), capi, remote::MakeCapiNotification(remote::CapiEvent::Disconnected, 0x3490),
                          0);
    platform::sendMessage(master->Window(), capi, remote::MakeCapiNotification(remote::CapiEvent::Connected, 0), 77);
    loop.pump();
    ASSERT_EQ(forwarded.size(), 2u);
    EXPECT_EQ(forwarded[0].lParam, 0);
    EXPECT_EQ(forwarded[1].lParam, 77);
}

TEST_F(MasterTest, DisconnectedEndsTheConnectionWithTheInfoWord)
{
    master->AcceptCall(remote::ConnectionId{0x101}, remote::DataPipeId{0x10101}, 0x00850085);
    // The value the accepted layer left with the port for this connection. Sending it back as
    // lParam is how the event finds its layer.
    const std::uintptr_t layer = port.connectionParameters[0x101];
    platform::sendMessage(master->Window(), statview::SharedMessages().capiNotification,
                          remote::MakeCapiNotification(remote::CapiEvent::Disconnected, 0x3490), layer);
    loop.pump();
    EXPECT_EQ(master->ConnectionCount(), 0u);
    ASSERT_EQ(forwarded.size(), 1u);
    // The manager gets 0 here although the event carried the layer's value, unlike the 77 of an
    // unknown layer, which is passed on as it came.
    EXPECT_EQ(forwarded[0].lParam, 0);
}

} // namespace
} // namespace pabxsvc::testing
