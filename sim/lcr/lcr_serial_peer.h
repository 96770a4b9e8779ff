#pragma once
// The PABX's LCR on the serial line, in the simulator's own coding: the ASCII record protocol
// (greeting "TRANS K120", ACK or NAK by checksum, "GO" before the table) and the serial link
// protocol library's messages in their frames (0xA5, length, message, XOR check). No I/O: bytes
// in, answers out; the command puts it on a pseudo-terminal.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sim::lcr {

enum class SerialProtocol { Records, PortV24 };

struct SerialFaults {
    std::map<int, int> nakAt;         // record (or PortV24 table part) number from 1 -> times refused
    int silentAt = 0;                 // no answer from this record or message on
    int shortAt = 0;                  // this answer is cut short (PortV24)
    int lyingAt = 0;                  // this answer's frame gives a wrong length (PortV24)
};

struct SerialStore {
    bool lcrSwitch = false;
    int fallbackMode = -1;
    int totalDepth = -1;
    std::string table;  // as sent
    bool complete = false; // the end was acknowledged
    int transfers = 0;
};

class LcrSerialPeer {
public:
    struct Answer {
        std::string bytes;
    };
    LcrSerialPeer(SerialProtocol protocol, SerialFaults faults, std::string readTable);

    // The answers to what came from the PC.
    std::vector<Answer> Receive(std::string_view bytes);
    // The greeting while no transfer runs (records only; the command sends it now and then).
    bool WantsGreeting() const { return m_protocol == SerialProtocol::Records && !m_greeted; }
    static std::string Greeting();
    const SerialStore &Store() const { return m_store; }
    // True once after each completed transfer.
    bool TakeCompleted();
    const std::vector<std::string> &Complaints() const { return m_complaints; }

private:
    std::vector<Answer> RecordsReceive();
    std::vector<Answer> PortV24Receive();
    std::string HandleRecord(const std::string &record);
    std::string HandleMessage(const std::string &message);
    std::string Frame(const std::string &message);
    bool Refuse(int number);

    SerialProtocol m_protocol;
    SerialFaults m_faults;
    std::string m_readTable;
    std::string m_in;
    bool m_greeted = false;
    int m_count = 0;  // records or messages taken in this transfer
    int m_answers = 0;
    bool m_completed = false;
    std::string m_table;
    // PortV24
    bool m_reading = false;
    int m_expectSequence = 0;
    std::size_t m_readOffset = 0;
    int m_readSequence = 0;
    SerialStore m_store;
    std::vector<std::string> m_complaints;
};

} // namespace sim::lcr
