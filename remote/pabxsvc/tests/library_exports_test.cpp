// libpabxsvc.so loaded as Remotesvc loads it: by its role name, the five exports bound by name.
#include "platform/event_loop.h"
#include "platform/library.h"
#include "platform/message_target.h"
#include "platform/messaging.h"
#include "remote/include/service_library.h"
#include "remote/pabxsvc/route_dialog.h"
#include "remote/pabxsvc/tests/master_fixture.h"

#include <gtest/gtest.h>

namespace pabxsvc::testing {
namespace {

// Follows one life of the library: bind, open, offer a service, accept a call, close. Each step
// relies on the one before, so the binding and the first successful open use ASSERT and stop the
// test when they fail.
TEST(ServiceLibraryExports, OpenAcceptCloseThroughTheLoadedLibrary)
{
    platform::ManualClock clock;
    platform::EventLoop loop(clock);
    platform::Library library;
    ASSERT_TRUE(library.loadPath(PABXSVC_LIBRARY)) << library.lastError();
    const auto open = library.function<remote::ServiceLibraryOpen>(remote::kServiceLibraryOpen);
    const auto close = library.function<remote::ServiceLibraryClose>(remote::kServiceLibraryClose);
    const auto accept =
        library.function<remote::ServiceLibraryCheckCallAcceptance>(remote::kServiceLibraryCheckCallAcceptance);
    const auto acceptCall = library.function<remote::ServiceLibraryAcceptCall>(remote::kServiceLibraryAcceptCall);
    const auto numbers =
        library.function<remote::ServiceLibraryCheckInCallNumbers>(remote::kServiceLibraryCheckInCallNumbers);
    // Checked before any call, since an unbound name leaves a null function pointer.
    ASSERT_TRUE(open && close && accept && acceptCall && numbers);

    FakeIsdnport port;
    TableStateList states;
    TableServiceList services;
    platform::CallbackTarget manager("Manager", "", [](const platform::Message &) { return platform::LResult{1}; });
    // Without a manager window the open is refused with 28. The refusal leaves nothing behind that
    // would hinder the proper open after it.
    EXPECT_EQ(open(0, &port, &services, &states), 28);
    ASSERT_EQ(open(manager.handle(), &port, &services, &states), 0);
    // Opening again succeeds and adds nothing: the list still has seven rows after both calls.
    EXPECT_EQ(open(manager.handle(), &port, &services, &states), 0);
    EXPECT_EQ(services.RowCount(), 7);
    EXPECT_NE(platform::findTarget(std::nullopt, "Master ZYN Zelko"), 0u);

    OfferItems offers;
    EXPECT_EQ(accept(&offers, "22", nullptr, 0x81), 1);
    // The offered code 0x81 stands in the high half; the low half stays zero.
    EXPECT_EQ(offers.ItemCode(0), 0x00810000u);
    EXPECT_EQ(accept(nullptr, nullptr, nullptr, 0), -1);
    // The length 3 counts the two digits and the zero after them.
    EXPECT_EQ(numbers("22\0", 3), 0);
    EXPECT_EQ(acceptCall(remote::ConnectionId{0x101}, remote::DataPipeId{0x10101}, 0x00810081), 0);
    loop.pump();
    EXPECT_EQ(close(), 0);
    // The call was still up, so closing has to disconnect it, empty the service list and remove
    // the master's window.
    EXPECT_EQ(port.disconnects, (std::vector<remote::ConnectionId>{remote::ConnectionId{0x101}}));
    EXPECT_EQ(services.RowCount(), 0);
    EXPECT_EQ(platform::findTarget(std::nullopt, "Master ZYN Zelko"), 0u);
}

} // namespace
} // namespace pabxsvc::testing
