#pragma once
// One opened service library as the manager calls it, and the list of them in the
// order of loading. The manager sees only this interface, so its call logic runs
// in tests against libraries of the test's own making.

#include "remote/include/service_library_interface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace remotesvc {

class ServiceLibrary {
public:
    virtual ~ServiceLibrary() = default;
    virtual const std::string &Name() const = 0;
    virtual int Open(platform::Handle manager, remote::CIsdnportWnd *port, remote::ServiceList *services,
                     remote::StateList *states) = 0;
    virtual void Close() = 0;
    // The subaddress form when the library has it and a subaddress is given.
    virtual int CheckCallAcceptance(remote::OfferList *offers, const char *calledNumber,
                                    const char *callingNumber, const std::uint8_t *callingSubaddress,
                                    std::uint32_t serviceCode) = 0;
    virtual void AcceptCall(remote::ConnectionId connection, remote::DataPipeId pipe, std::uint32_t serviceCode) = 0;
    virtual void CheckInCallNumbers(const std::string &list) = 0;
};

using ServiceLibraries = std::vector<std::unique_ptr<ServiceLibrary>>;

// Asks the libraries in order for a chosen code; the first that serves it gets the
// call. False when none does.
bool HandOverCall(ServiceLibraries &libraries, remote::ConnectionId connection, remote::DataPipeId pipe,
                  const char *calledNumber, const char *callingNumber, const std::uint8_t *callingSubaddress,
                  std::uint32_t serviceCode);

} // namespace remotesvc
