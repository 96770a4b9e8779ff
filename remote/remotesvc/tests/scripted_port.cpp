/*
 * Answers the manager's requests from the tables a test fills in and notes each request of
 * interest. Most requests about a call go through Find, so setting gone on a call makes the port
 * refuse it from then on. Message parameters are kept by call, and a pipe reaches its parameter
 * through the call it belongs to.
 */
#include "remote/remotesvc/tests/scripted_port.h"

#include <cstring>

namespace remotesvc::testing {

// A call that has gone is treated like one that was never there, though its entry stays in the
// map.
const ScriptedPort::CallData *ScriptedPort::Find(remote::ConnectionId c) const
{
    auto it = calls.find(static_cast<std::uint32_t>(c));
    return it == calls.end() || it->second.gone ? nullptr : &it->second;
}

std::uint32_t ScriptedPort::Alert(remote::ConnectionId c)
{
    // Logged before the check, so a refused request is visible too; DisConnect does the same.
    log.push_back("Alert " + std::to_string(static_cast<std::uint32_t>(c)));
    return Find(c) ? 0 : static_cast<std::uint32_t>(remote::kIsdnBadConnection);
}

std::uint32_t ScriptedPort::AnswerConnect(remote::ConnectionId c, std::uint16_t reject, remote::Hwnd,
                                          std::uintptr_t parameter, char *, std::uint32_t)
{
    // In contrast to Alert, a refused answer leaves no trace, so answers holds just those the port
    // took.
    if (!Find(c))
        return static_cast<std::uint32_t>(remote::kIsdnBadConnection);
    answers.push_back({c, reject, parameter});
    // Zero means that no parameter is given, and one stored earlier is kept.
    if (parameter != 0)
        parameters[static_cast<std::uint32_t>(c)] = parameter;
    return 0;
}

std::uint32_t ScriptedPort::DisConnect(remote::ConnectionId c)
{
    log.push_back("DisConnect " + std::to_string(static_cast<std::uint32_t>(c)));
    return Find(c) ? 0 : static_cast<std::uint32_t>(remote::kIsdnBadConnection);
}

std::uint32_t ScriptedPort::AnswerDataPipeOpen(remote::DataPipeId pipe, std::uint16_t reject, remote::Hwnd,
                                               std::uintptr_t)
{
    log.push_back("AnswerDataPipeOpen " + std::to_string(static_cast<std::uint32_t>(pipe)) + " " +
                  std::to_string(reject));
    return 0;
}

std::uint32_t ScriptedPort::SendData(remote::DataPipeId, const void *data, std::uint16_t length, std::uint16_t,
                                     std::uint16_t)
{
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    // The bytes are copied, as the caller's buffer need not outlive the call.
    sent.emplace_back(bytes, bytes + length);
    return 0;
}

std::uint32_t ScriptedPort::GetCallingNumber(remote::ConnectionId c, char *text)
{
    const auto *call = Find(c);
    // strncpy fills the rest with zeros, so a shorter number comes out terminated, and an unknown
    // call gives an empty text along with the error.
    std::strncpy(text, call ? call->calling.c_str() : "", remote::kIsdnNumberSize - 1);
    return call ? 0 : static_cast<std::uint32_t>(remote::kIsdnBadConnection);
}

std::uint32_t ScriptedPort::GetCalledNumber(remote::ConnectionId c, char *text)
{
    const auto *call = Find(c);
    std::strncpy(text, call ? call->called.c_str() : "", remote::kIsdnNumberSize - 1);
    return call ? 0 : static_cast<std::uint32_t>(remote::kIsdnBadConnection);
}

std::uint32_t ScriptedPort::GetConnectionType(remote::ConnectionId c, std::uint32_t *type)
{
    const auto *call = Find(c);
    *type = call ? call->cip : 0;
    return call ? 0 : static_cast<std::uint32_t>(remote::kIsdnBadConnection);
}

std::uint32_t ScriptedPort::SetParameter(remote::ConnectionId c, remote::Hwnd, std::uintptr_t parameter)
{
    // Stored without asking Find, so it works for a call that has gone as well.
    parameters[static_cast<std::uint32_t>(c)] = parameter;
    return 0;
}

std::uint32_t ScriptedPort::GetMsgParameter(remote::DataPipeId pipe, std::uintptr_t *parameter)
{
    auto it = pipeCall.find(static_cast<std::uint32_t>(pipe));
    // An unknown pipe is refused and the caller's variable stays as it was.
    if (it == pipeCall.end())
        return static_cast<std::uint32_t>(remote::kIsdnBadDataPipe);
    *parameter = parameters[it->second];
    return 0;
}

std::uint32_t ScriptedPort::GetMsgParameter(remote::ConnectionId c, std::uintptr_t *parameter)
{
    *parameter = parameters[static_cast<std::uint32_t>(c)];
    return 0;
}

std::uint32_t ScriptedPort::GetCallingSubAddress(remote::ConnectionId, std::uint8_t *buffer, std::uint32_t size)
{
    // The subaddress is all zeros but the request succeeds, so the manager has a buffer to pass
    // on.
    std::memset(buffer, 0, size);
    return 0;
}

} // namespace remotesvc::testing
