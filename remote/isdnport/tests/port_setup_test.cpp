// Set-up, the MSN search, error texts, reference counting and teardown.
#include "scripted_port.h"

#include "platform/library.h"
#include "platform/registry.h"

#include <dlfcn.h>

#include <cstring>

namespace remote::isdnport::testing {
namespace {

using PortSetUp = ScriptedPort;
using platform::RegistryRoot;
using platform::RegistryValue;

// The "Port test" part is the name handed over in PortEnvironment, so the value is kept per
// program.
const char *kResourceKey = "Software\\Dravo\\Port test\\CAPI control";

// Controller and n both count from 1, as the registry names do, whereas FindFreeMsn takes a
// controller index from 0.
void SetMsn(int controller, int n, const char *value)
{
    platform::registry::write(RegistryRoot::CurrentUser,
                              "Software\\Dravo\\CAPI control\\Controller " + std::to_string(controller),
                              "MSN " + std::to_string(n), RegistryValue::string(value));
}

TEST_F(PortSetUp, TwoControllersRegisterEveryChannelAndListenEach)
{
    state.bChannels = {2, 2};
    state.globalOptions = {0, 0x02}; // controller 2 is external equipment
    SetMsn(1, 1, "42");
    state.clock = &clock;
    port.reset(new CIsdnportWnd(Environment()));
    ASSERT_EQ(port->Construct(listener.handle(), 0, 1), 1);
    // Two channels on each of two controllers make four logical connections.
    EXPECT_EQ(state.registration.logicalConnections, 4u);
    EXPECT_EQ(state.registration.blocks, 7u);
    EXPECT_EQ(state.registration.blockSize, 2048u);
    ASSERT_EQ(state.put.size(), 2u); // no FACILITY_REQ without supplementary services
    // Both LISTEN requests have an 8-byte header. The first adds 22 bytes of parameters, four of
    // them for the MSN "42" with its two leading bytes; the second has an empty number and adds
    // 18.
    EXPECT_EQ(state.put[0].size(), 30u);
    EXPECT_EQ(state.put[0][6], 1);
    EXPECT_EQ(state.put[1].size(), 26u);
    // Byte 8 is the first after the header, the controller number. External equipment adds the bit
    // 0x80, so controller 2 becomes 0x82.
    EXPECT_EQ(state.put[1][8], 0x82);
    EXPECT_NE(port->WindowHandle(), 0u);
    EXPECT_TRUE(prompter.Asked().empty());
    EXPECT_EQ(platform::registry::readString(RegistryRoot::LocalMachine, kResourceKey, "Resource Library"),
              "IPresEng.dll");
}

TEST_F(PortSetUp, SupplementaryServicesAreListenedTo)
{
    state.globalOptions = {0x10};
    state.clock = &clock;
    port.reset(new CIsdnportWnd(Environment()));
    ASSERT_EQ(port->Construct(listener.handle(), 0, 1), 1);
    ASSERT_EQ(state.put.size(), 2u);
    // The length 0x16 is 22: 8 bytes of header, 4 of controller, 2 of selector, and a struct of 7
    // bytes behind its length byte. Those 7 are a 2-byte function, a length byte and a 4-byte mask
    // with all bits set.
    EXPECT_EQ(state.put[1], (Bytes{0x16, 0x00, 0x07, 0x00, 0x80, 0x80, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03,
                                   0x00, 0x07, 0x01, 0x00, 0x04, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(PortSetUp, FailuresStopWithTheirResultAndBox)
{
    // One way for set-up to fail. A null arrange leaves the scripted state at its defaults, and a
    // null bind selects the scripted CAPI.
    struct Case {
        const char *name;
        std::function<void(ScriptedState &)> arrange;
        std::function<std::unique_ptr<platform::capi::Api>(platform::capi::BindError *)> bind;
        int expected;
        const char *box; // null: none
    };
    const auto loadFails = [](platform::capi::BindError *e) {
        *e = {platform::capi::BindError::LoadFailed, "no such file"};
        return std::unique_ptr<platform::capi::Api>();
    };
    // The real binding over the real library, with CAPI_GET_PROFILE taken away.
    const auto withoutProfile = [](platform::capi::BindError *e) {
        void *library = dlopen(platform::capi::LibraryName, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        return platform::capi::bindSymbols(
            [library](const char *name) {
                // The one name is reported as missing while the others resolve in the real
                // library, which is how a library that lacks the function looks to the binding.
                return std::strcmp(name, "capi20_get_profile") == 0 || !library ? nullptr : dlsym(library, name);
            },
            e);
    };
    // A missing profile function is the odd one out: Construct returns -1 and shows nothing, where
    // the other failures return 0 with one box.
    const std::vector<Case> cases = {
        {"ResourceLibraryUnknown",
         [](ScriptedState &) {
             platform::registry::write(RegistryRoot::LocalMachine, kResourceKey, "Resource Library",
                                       RegistryValue::string("Other.dll"));
         },
         nullptr, 0, "Could not load CAPI string resource library: Other.dll"},
        {"CapiLibraryMissing", nullptr, loadFails, 0, "Die CAPI-Bibliothek kann nicht geladen werden: CAPI2032.DLL"},
        {"ProfileFunctionMissing", nullptr, withoutProfile, -1, nullptr},
        {"NotInstalled", [](ScriptedState &s) { s.installed = 0x1009; }, nullptr, 0, "CAPI ist nicht installiert."},
        {"RegisterRefused", [](ScriptedState &s) { s.registerResult = 0x1001; }, nullptr, 0, "Zu viele Anwendungen"},
    };
    for (const auto &c : cases) {
        // The first case stores another library name. Without this reset the later cases would
        // fail on that name and not on their own cause.
        platform::registry::deleteValue(RegistryRoot::LocalMachine, kResourceKey, "Resource Library");
        ScriptedState fresh;
        if (c.arrange)
            c.arrange(fresh);
        // A new prompter for each case keeps the count of boxes at one.
        ui::ScriptedPrompter boxes;
        PortEnvironment env{c.bind ? c.bind
                                   : [&fresh](platform::capi::BindError *) { return std::make_unique<ScriptedCapi>(fresh); },
                            &boxes, &clock, "Port test"};
        // Declared after the state and the prompter it refers to, so it is released before they
        // go.
        std::unique_ptr<CIsdnportWnd, PortDeleter> failing(new CIsdnportWnd(env));
        EXPECT_EQ(failing->Construct(listener.handle(), 0, 1), c.expected) << c.name;
        EXPECT_EQ(failing->WindowHandle(), 0u) << c.name;
        if (c.box) {
            ASSERT_EQ(boxes.Asked().size(), 1u) << c.name;
            EXPECT_EQ(boxes.Asked()[0].text, c.box) << c.name;
        } else {
            EXPECT_TRUE(boxes.Asked().empty()) << c.name;
        }
    }
}

TEST_F(PortSetUp, WithoutShowErrorsNoBoxIsShown)
{
    state.installed = 0x1009;
    port.reset(new CIsdnportWnd(Environment()));
    // The last argument is 0 here. The failure is that of the NotInstalled case, with the same
    // result but no box.
    EXPECT_EQ(port->Construct(listener.handle(), 0, 0), 0);
    EXPECT_TRUE(prompter.Asked().empty());
}

TEST_F(PortSetUp, AListenerThatIsNoWindowLoadsNothing)
{
    bool bound = false;
    PortEnvironment env{[&](platform::capi::BindError *) {
                            bound = true;
                            return std::make_unique<ScriptedCapi>(state);
                        },
                        &prompter, &clock, "Port test"};
    port.reset(new CIsdnportWnd(env));
    // The handle is checked before anything is bound, so a bad listener costs no library load and
    // no registration.
    EXPECT_EQ(port->Construct(0x7FFFFFF0, 0, 1), 0);
    EXPECT_FALSE(bound);
}

TEST_F(PortSetUp, AFailedGlobalProfileIsShownAndSetUpGoesOn)
{
    state.profileResult = 0x2002;
    port.reset(new CIsdnportWnd(Environment()));
    EXPECT_EQ(port->Construct(listener.handle(), 0, 1), 1);
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text, "Ungültiger Controller, PLCI oder NCCI");
    char number[] = "1";
    ConnectionId call{};
    // Without a profile the port knows of no channels, so set-up succeeds but a call finds none
    // free.
    EXPECT_EQ(port->Connect(listener.handle(), 0, &call, number, nullptr, nullptr, nullptr, 2),
              std::uint32_t(kIsdnNoFreeBChannel));
}

TEST_F(PortSetUp, TheMsnSearchStopsAtTheFirstGapAndSkipsNumbersInUse)
{
    SetMsn(1, 2, "43");
    SetUpPort();
    // MSN 2 exists but MSN 1 does not, so the search ends at once and "43" is not found. With MSN
    // 1 written it yields "42", and once a call uses that number it moves on to "43".
    EXPECT_EQ(port->FindFreeMsn(0), "");
    SetMsn(1, 1, "42");
    EXPECT_EQ(port->FindFreeMsn(0), "42");
    char number[] = "0301";
    ConnectionId call{};
    ASSERT_EQ(port->Connect(listener.handle(), 0, &call, number, nullptr, nullptr, nullptr, 2), 0u);
    // The call sends "42" as its own number.
    const Bytes &request = state.put.back();
    // The own number starts at byte 20: 8 of header, 4 of controller, 2 of CIP value, and 6 for
    // the called number "0301" with its length and type bytes. Its length 4 covers two leading
    // bytes and two digits.
    EXPECT_EQ(Bytes(request.begin() + 20, request.begin() + 25), (Bytes{0x04, 0x00, 0x80, '4', '2'}));
    EXPECT_EQ(port->FindFreeMsn(0), "43");
}

TEST_F(PortSetUp, TeardownRejectsAnUnansweredCallAndWaitsForItAtMost5Seconds)
{
    SetUpPort();
    IncomingCall();
    // Drops what set-up sent and waited for, so that the first entries below belong to the
    // teardown.
    state.put.clear();
    state.waits.clear();
    const std::int64_t start = clock.monotonicMs();
    port.reset();
    ASSERT_GE(state.put.size(), 1u);
    EXPECT_EQ(state.put[0][4], 0x02);
    EXPECT_EQ(state.put[0][5], 0x83);
    // Byte 12 follows the 8-byte header and the 4-byte PLCI, so it is the low byte of the
    // CONNECT_RESP's reject value.
    EXPECT_EQ(state.put[0][12], 2);
    // It blocked in the readiness wait for the time left, never spinning on fetches.
    EXPECT_EQ(state.waits, std::vector<int>{5000});
    EXPECT_EQ(state.emptyFetches, 0);
    EXPECT_EQ(clock.monotonicMs() - start, 5000);
    // The application is released even though the call's end never came.
    EXPECT_TRUE(state.released);
}

TEST_F(PortSetUp, TeardownEndsWhenTheCallGoes)
{
    SetUpPort();
    IncomingCall();
    // The exchange answers the rejection after 1 s.
    state.onWait = [this] {
        // The hook moves the clock itself, because the scripted wait does not advance it when a
        // message is queued on return.
        clock.advance(1000);
        Bytes p;
        U32(p, 0x101);
        U16(p, 0x3490);
        // A DISCONNECT_IND for the waiting call: its PLCI 0x101, then the reason.
        Queue(state, Message(0x04, 0x82, 9, p));
        state.onWait = nullptr;
    };
    const std::int64_t start = clock.monotonicMs();
    port.reset();
    EXPECT_EQ(state.waits.size(), 1u);
    EXPECT_EQ(clock.monotonicMs() - start, 1000);
    // Answered: CONNECT_RESP (reject 2), then DISCONNECT_RESP.
    ASSERT_GE(state.put.size(), 2u);
    EXPECT_EQ(state.put.back()[4], 0x04);
    EXPECT_EQ(state.put.back()[5], 0x83);
}

TEST(PortObject, QueryInterfaceMakesAnObjectOnlyForId1)
{
    EXPECT_EQ(QueryInterface(2), nullptr);
    remote::CIsdnportWnd *port = QueryInterface(1);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(static_cast<CIsdnportWnd *>(port)->WindowHandle(), 0u);
    // The object starts with one reference, held by the caller of QueryInterface, so the first
    // AddRef gives 2 and the second Release ends it.
    EXPECT_EQ(port->AddRef(), 2);
    EXPECT_EQ(port->Release(), 1);
    EXPECT_EQ(port->Release(), 0);
}

TEST(PortObject, AValueWithoutATextGetsTheGeneralOne)
{
    remote::CIsdnportWnd *port = QueryInterface(1);
    char text[kCapiErrorTextSize];
    // The lookup needs no Construct. It returns 1 for a known value and 0 when it falls back to
    // the general text, so the buffer is filled in both cases.
    EXPECT_EQ(port->GetCapiErrorText(0x3490, text), 1);
    EXPECT_STREQ(text, "Normale Auslösung");
    EXPECT_EQ(port->GetCapiErrorText(0x1234, text), 0);
    EXPECT_STREQ(text, "Unbekannter CAPI-Fehler");
    port->Release();
}

} // namespace
} // namespace remote::isdnport::testing

namespace remote::isdnport::testing {
namespace {

// Loads the built library and goes through its exported function, as a program using it would. The
// object's code lives in that library, so it is released before the library goes out of scope.
TEST(PortLibrary, ExportsQueryInterface)
{
    platform::Library library;
    ASSERT_TRUE(library.loadPath(ISDNPORT_LIBRARY));
    auto query = library.function<remote::IsdnportQueryInterface>("QueryInterface");
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query(2), nullptr);
    remote::CIsdnportWnd *port = query(1);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->Release(), 0);
}

} // namespace
} // namespace remote::isdnport::testing
