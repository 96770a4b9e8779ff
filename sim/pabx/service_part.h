#pragma once
// The parts of the PABX behind its session side: each serves the logins of the user ids it is
// registered for, and the data of the services they open. The registry is shared by every
// connection of one PABX, on every medium.

#include "sim/pabx/block_store.h"
#include "sim/pabx/service_kinds.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sim::pabx {

struct LoginRequest {
    std::uint8_t userId = 0;
    std::string userName;  // without its zero byte
    std::string password;
};

// One service on one connection.
struct ServiceSession {
    const void *connection = nullptr;  // tells the sessions of different connections apart
    std::uint8_t reference = 0;
    std::uint8_t userId = 0;
};

class ServicePart {
public:
    virtual ~ServicePart() = default;
    // Nothing: accepted; a value: refused with that error value.
    virtual std::optional<std::uint8_t> Login(const LoginRequest &) { return std::nullopt; }
    // The data answers to one data message of the session (what follows the session reference).
    virtual std::vector<Bytes> Data(const ServiceSession &session, const Bytes &data) = 0;
    virtual void Logout(const ServiceSession &) {}
};

class ServiceParts {
public:
    void Register(std::uint8_t userId, ServicePart &part) { m_parts[userId] = &part; }
    ServicePart *PartOf(std::uint8_t userId) const
    {
        auto it = m_parts.find(userId);
        return it == m_parts.end() ? nullptr : it->second;
    }

    // A part asks the PABX to call the PC for the kind of its user id; the medium that can
    // place calls says how (none: it cannot, and false).
    std::function<void(const ServiceKind &)> callToPc;
    bool RequestCallToPc(std::uint8_t userId) const
    {
        const ServiceKind *kind = KindOfUserId(userId);
        if (!kind || !callToPc)
            return false;
        callToPc(*kind);
        return true;
    }

private:
    std::map<std::uint8_t, ServicePart *> m_parts;
};

// The configuration store as a part: every data message is a data frame the store answers.
class ConfigurationPart : public ServicePart {
public:
    explicit ConfigurationPart(BlockStore &store) : m_store(store) {}
    std::vector<Bytes> Data(const ServiceSession &, const Bytes &frame) override
    {
        Bytes reply = m_store.Answer(frame);
        if (reply.empty())
            return {};
        return {reply};
    }
    // The user ids it serves: configuration, phone book, and the link's own login.
    void RegisterIn(ServiceParts &parts)
    {
        for (std::uint8_t id : {std::uint8_t(1), std::uint8_t(8), LinkConfigurationUserId})
            parts.Register(id, *this);
    }

private:
    BlockStore &m_store;
};

} // namespace sim::pabx
