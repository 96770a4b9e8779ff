/*
 * Offers a call to the opened service libraries in list order and gives it to the first that
 * accepts.
 */
#include "remote/remotesvc/service_library.h"

namespace remotesvc {

bool HandOverCall(ServiceLibraries &libraries, remote::ConnectionId connection, remote::DataPipeId pipe,
                  const char *calledNumber, const char *callingNumber, const std::uint8_t *callingSubaddress,
                  std::uint32_t serviceCode)
{
    for (auto &library : libraries) {
        // No offer list is passed, as the service code is already chosen; a nonzero answer means
        // yes.
        if (library->CheckCallAcceptance(nullptr, calledNumber, callingNumber, callingSubaddress, serviceCode)) {
            library->AcceptCall(connection, pipe, serviceCode);
            return true;
        }
    }
    return false;
}

} // namespace remotesvc
