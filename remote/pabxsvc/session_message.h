#pragma once
// The session messages that the PABX sends to Pabxsvc's session layer, checked
// before anything reads them. A message is taken only when its length field counts
// exactly the bytes after it; a state message carries parameter 3 (03 00 01 v)
// first; a transaction-id state then one parameter of any length L and the user
// id's parameter 05 00 01 u, 13 + L bytes in all; an error state the error value
// at byte 11 and the user id at byte 15. Anything else is Refused.
//
//   SessionMessage m = ParseSessionMessage(block);
//   if (m.kind == SessionMessage::Data) deliver(m.sessionRef, m.data);

#include <cstdint>
#include <span>

namespace pabxsvc {

struct SessionMessage {
    enum Kind { Refused, Data, StateOk, StateTransactionId, StateError } kind = Refused;
    std::uint8_t sessionRef = 0;   // byte 3
    std::uint8_t userId = 0;       // transaction id and error states
    std::uint8_t errorValue = 0;   // error state
    std::span<const std::uint8_t> data; // data message: the bytes behind the header
};

SessionMessage ParseSessionMessage(std::span<const std::uint8_t> block);

} // namespace pabxsvc
