/*
 * Takes the place of the ISDN port for the manager's tests. A test fills calls and pipeCall to
 * decide what the port knows, and the manager's requests end up in log, answers, sent and
 * parameters. Nothing comes back by itself: the port sends no notifications, so the test has to
 * deliver Connected, Disconnected and the pipe events. Requests that no test looks at return a
 * fixed value and do nothing.
 */
#pragma once
// A CIsdnportWnd that answers from a script and records what the manager asked of it.

#include "remote/include/isdnport_interface.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace remotesvc::testing {

class ScriptedPort final : public remote::CIsdnportWnd {
public:
    // What the port tells about a call. The defaults describe a call with CIP value 2, the same as
    // the defaults of the fixture's Ring.
    struct CallData {
        std::uint32_t cip = 2;
        std::string called = "0301234542";
        std::string calling = "0711999";
        bool gone = false; // after DISCONNECTED: the port refuses the handle
    };
    // One accepted AnswerConnect. A reject of 0 takes the call; other values turn it down.
    struct Answer {
        remote::ConnectionId call;
        std::uint16_t reject;
        std::uintptr_t parameter;
    };
    std::map<std::uint32_t, CallData> calls;
    // Holds Alert, DisConnect and AnswerDataPipeOpen as text, in the order they came. Answers to
    // calls and sent data have lists of their own, so their order relative to these is not
    // recorded.
    std::vector<std::string> log;
    std::vector<Answer> answers;
    // One entry for each SendData, with the bytes as they were passed.
    std::vector<std::vector<std::uint8_t>> sent;
    // Filled by the manager through AnswerConnect or SetParameter. Tests read it to address
    // notifications to a call as the real port would.
    std::map<std::uint32_t, std::uintptr_t> parameters; // call -> message parameter
    // Filled by the test, since the port opens no pipes itself.
    std::map<std::uint32_t, std::uint32_t> pipeCall;    // pipe -> call

    // The references are not counted: the port is a member of the fixture, which decides how long
    // it lives.
    long AddRef() override { return 1; }
    long Release() override { return 0; }
    int Construct(remote::Hwnd, remote::Hwnd, int) override { return 1; }
    int Config(remote::Hwnd) override { return 0; }
    std::uint32_t Alert(remote::ConnectionId c) override;
    std::uint32_t AnswerConnect(remote::ConnectionId c, std::uint16_t reject, remote::Hwnd, std::uintptr_t parameter,
                                char *, std::uint32_t) override;
    std::uint32_t Connect(remote::Hwnd, std::uintptr_t, remote::ConnectionId *, char *, char *, std::uint8_t *,
                          std::uint8_t *, std::uint32_t) override
    {
        // Reports success but leaves the connection id unset, so it is of no use for outgoing
        // calls.
        return 0;
    }
    std::uint32_t GetInfo(remote::ConnectionId) override { return 0; }
    std::uint32_t SelectBProtocol(remote::ConnectionId, std::uint32_t) override { return 0; }
    std::uint32_t DisConnect(remote::ConnectionId c) override;
    std::uint32_t OpenDataPipe(remote::ConnectionId, remote::DataPipeId *, remote::Hwnd, std::uintptr_t) override
    {
        return 0;
    }
    std::uint32_t AnswerDataPipeOpen(remote::DataPipeId pipe, std::uint16_t reject, remote::Hwnd,
                                     std::uintptr_t) override;
    std::uint32_t FacilityRequest(std::uint32_t, std::uint16_t, std::uint8_t *) override { return 0; }
    std::uint32_t ResetDataPipe(remote::DataPipeId) override { return 0; }
    std::uint32_t CloseDataPipe(remote::DataPipeId) override { return 0; }
    std::uint32_t SendData(remote::DataPipeId, const void *data, std::uint16_t length, std::uint16_t,
                           std::uint16_t) override;
    int GetCapiErrorText(std::uint16_t, char *text) override
    {
        // Ends the text at once, so a caller that reads it finds an empty string and not what was
        // in the buffer.
        text[0] = 0;
        return 0;
    }
    std::uint32_t GetCallingNumber(remote::ConnectionId c, char *text) override;
    std::uint32_t GetCalledNumber(remote::ConnectionId c, char *text) override;
    std::uint32_t GetConnectedNumber(remote::ConnectionId, char *text) override
    {
        text[0] = 0;
        return 0;
    }
    std::uint32_t GetConnectionType(remote::ConnectionId c, std::uint32_t *type) override;
    // The parameter of a pipe is not kept; GetMsgParameter for a pipe gives that of its call.
    std::uint32_t SetParameter(remote::DataPipeId, remote::Hwnd, std::uintptr_t) override { return 0; }
    std::uint32_t SetParameter(remote::ConnectionId c, remote::Hwnd, std::uintptr_t parameter) override;
    std::uint32_t GetMsgParameter(remote::DataPipeId pipe, std::uintptr_t *parameter) override;
    std::uint32_t GetMsgParameter(remote::ConnectionId c, std::uintptr_t *parameter) override;
    std::uint32_t GetCalledSubAddress(remote::ConnectionId, std::uint8_t *, std::uint32_t) override { return 0; }
    std::uint32_t GetCallingSubAddress(remote::ConnectionId, std::uint8_t *buffer, std::uint32_t size) override;

private:
    // Returns null for a call that is unknown or has gone. The pointer leads into calls and is
    // valid as long as the entry stays there.
    const CallData *Find(remote::ConnectionId c) const;
};

} // namespace remotesvc::testing
