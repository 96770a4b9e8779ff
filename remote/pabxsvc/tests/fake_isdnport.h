/*
 * Answers every call of the port at once from public fields and keeps the arguments in lists and
 * maps that a test reads afterwards. It posts no notifications, so a test has to send the messages
 * a real port would send, such as those for a connected line or received data. Parameters are held
 * per connection and per pipe: what a layer set last is what GetMsgParameter returns, which is how
 * a test or a layer gets from a handle back to its owner.
 */
#pragma once
// A CIsdnportWnd that records what the layers ask of it and answers as told, for
// the layers' tests without CAPI.

#include "remote/include/isdnport_interface.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace pabxsvc::testing {

// Holds a copy of the bytes, so a test can read them after the sender's buffer has gone.
struct SentBlock {
    remote::DataPipeId pipe;
    std::vector<std::uint8_t> bytes;
    std::uint16_t dataHandle;
};

class FakeIsdnport final : public remote::CIsdnportWnd {
public:
    // What the port answers.
    std::uint32_t connectResult = 0;
    std::uint32_t sendResult = 0;
    std::string callingNumber = "0301";
    std::string calledNumber = "22";
    // Not advanced by Connect: a test that needs two different connections has to change it in
    // between, or both share one entry in the parameter map.
    remote::ConnectionId nextConnection{0x101};
    // As in CAPI, the low word of a data pipe's handle is its connection: 0x10101 belongs to
    // 0x101.
    remote::DataPipeId nextPipe{0x10101};

    // What the layers did.
    struct ConnectCall {
        platform::Handle window;
        std::uintptr_t parameter;
        std::string called, calling;
        std::uint32_t type;
    };
    std::vector<ConnectCall> connects;
    std::vector<std::uintptr_t> answerConnectParameters;
    std::vector<remote::ConnectionId> disconnects;
    std::vector<remote::DataPipeId> answeredPipes;
    std::vector<remote::ConnectionId> openedPipes;
    std::vector<SentBlock> sent;
    std::map<std::uint32_t, std::uintptr_t> connectionParameters; // last SetParameter per handle
    std::map<std::uint32_t, std::uintptr_t> pipeParameters;

    // No references are counted and Release deletes nothing; the test owns the object and must
    // keep it alive longer than the layers.
    long AddRef() override { return 1; }
    long Release() override { return 1; }
    int Construct(remote::Hwnd, remote::Hwnd, int) override { return 1; }
    int Config(remote::Hwnd) override { return 0; }
    std::uint32_t Alert(remote::ConnectionId) override { return 0; }
    std::uint32_t AnswerConnect(remote::ConnectionId connection, std::uint16_t reject, remote::Hwnd,
                                std::uintptr_t parameter, char *, std::uint32_t) override
    {
        // Only accepted calls enter the list, while the parameter below is stored for a rejected
        // call as well.
        if (!reject)
            answerConnectParameters.push_back(parameter);
        connectionParameters[static_cast<std::uint32_t>(connection)] = parameter;
        return 0;
    }
    std::uint32_t Connect(remote::Hwnd window, std::uintptr_t parameter, remote::ConnectionId *out, char *called,
                          char *calling, std::uint8_t *, std::uint8_t *, std::uint32_t type) override
    {
        // Recorded before the result is decided, so failed attempts can be counted too. A null
        // number is kept as an empty string, since std::string must not be made from a null
        // pointer.
        connects.push_back({window, parameter, called ? called : "", calling ? calling : "", type});
        // On failure neither the caller's handle nor the parameter map is touched.
        if (connectResult != 0)
            return connectResult;
        *out = nextConnection;
        connectionParameters[static_cast<std::uint32_t>(nextConnection)] = parameter;
        return 0;
    }
    std::uint32_t GetInfo(remote::ConnectionId) override { return 0; }
    std::uint32_t SelectBProtocol(remote::ConnectionId, std::uint32_t) override { return 0; }
    std::uint32_t DisConnect(remote::ConnectionId connection) override
    {
        disconnects.push_back(connection);
        return 0;
    }
    std::uint32_t OpenDataPipe(remote::ConnectionId connection, remote::DataPipeId *out, remote::Hwnd,
                               std::uintptr_t) override
    {
        // The window and the parameter are not kept, so GetMsgParameter for the new pipe gives 0
        // until SetParameter is called.
        openedPipes.push_back(connection);
        *out = nextPipe;
        return 0;
    }
    std::uint32_t AnswerDataPipeOpen(remote::DataPipeId pipe, std::uint16_t, remote::Hwnd, std::uintptr_t) override
    {
        // The reject value is not looked at: a refused pipe appears in this list like an accepted
        // one.
        answeredPipes.push_back(pipe);
        return 0;
    }
    std::uint32_t FacilityRequest(std::uint32_t, std::uint16_t, std::uint8_t *) override { return 0; }
    std::uint32_t ResetDataPipe(remote::DataPipeId) override { return 0; }
    std::uint32_t CloseDataPipe(remote::DataPipeId) override { return 0; }
    std::uint32_t SendData(remote::DataPipeId pipe, const void *data, std::uint16_t length, std::uint16_t dataHandle,
                           std::uint16_t) override
    {
        // Unlike Connect, a failed send leaves no record, so the list holds only blocks the port
        // took.
        if (sendResult != 0)
            return sendResult;
        const auto *bytes = static_cast<const std::uint8_t *>(data);
        sent.push_back({pipe, {bytes, bytes + length}, dataHandle});
        return 0;
    }
    int GetCapiErrorText(std::uint16_t info, char *text) override
    {
        // The caller's buffer must have room for kCapiErrorTextSize characters. 0x3301 gives
        // "Fehler 0x3301", and smaller values are padded to four digits.
        std::snprintf(text, remote::kCapiErrorTextSize, "Fehler 0x%04X", info);
        return 1;
    }
    std::uint32_t GetCallingNumber(remote::ConnectionId, char *text) override { return Copy(callingNumber, text); }
    std::uint32_t GetCalledNumber(remote::ConnectionId, char *text) override { return Copy(calledNumber, text); }
    std::uint32_t GetConnectedNumber(remote::ConnectionId, char *text) override { return Copy("", text); }
    std::uint32_t GetConnectionType(remote::ConnectionId, std::uint32_t *type) override
    {
        *type = 2;
        return 0;
    }
    // The handle's type selects the overload. Pipes and connections have separate maps, so equal
    // numbers do not overwrite each other.
    std::uint32_t SetParameter(remote::DataPipeId pipe, remote::Hwnd, std::uintptr_t parameter) override
    {
        pipeParameters[static_cast<std::uint32_t>(pipe)] = parameter;
        return 0;
    }
    std::uint32_t SetParameter(remote::ConnectionId connection, remote::Hwnd, std::uintptr_t parameter) override
    {
        connectionParameters[static_cast<std::uint32_t>(connection)] = parameter;
        return 0;
    }
    // A handle that was never set gives 0, because the map creates a zero entry for it; the call
    // still reports success.
    std::uint32_t GetMsgParameter(remote::DataPipeId pipe, std::uintptr_t *parameter) override
    {
        *parameter = pipeParameters[static_cast<std::uint32_t>(pipe)];
        return 0;
    }
    std::uint32_t GetMsgParameter(remote::ConnectionId connection, std::uintptr_t *parameter) override
    {
        *parameter = connectionParameters[static_cast<std::uint32_t>(connection)];
        return 0;
    }
    // Reports success without writing to the buffer, so the caller sees whatever it put there
    // before.
    std::uint32_t GetCalledSubAddress(remote::ConnectionId, std::uint8_t *, std::uint32_t) override { return 0; }
    std::uint32_t GetCallingSubAddress(remote::ConnectionId, std::uint8_t *, std::uint32_t) override { return 0; }

    // The payload of the last block sent, behind the layer-3 header.
    std::vector<std::uint8_t> LastPayload() const
    {
        // A block shorter than the three header bytes counts as having no payload. One of five
        // bytes gives its last two.
        if (sent.empty() || sent.back().bytes.size() < 3)
            return {};
        return {sent.back().bytes.begin() + 3, sent.back().bytes.end()};
    }

private:
    static std::uint32_t Copy(const std::string &number, char *text)
    {
        // Cuts a number that is too long and still ends it with a zero. The caller's buffer must
        // hold kIsdnNumberSize characters.
        std::snprintf(text, remote::kIsdnNumberSize, "%s", number.c_str());
        return 0;
    }
};

} // namespace pabxsvc::testing
