#pragma once
// The state list as a table of texts, a service kind that answers as told, and
// route dialogs that only record: what the layers' tests and the test host need of
// Remotesvc and the service master.

#include "platform/messaging.h"
#include "remote/include/service_lists.h"
#include "remote/include/service_notification.h"
#include "remote/pabxsvc/app_chain.h"
#include "remote/pabxsvc/layer6.h"
#include "remote/pabxsvc/service_kind.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace pabxsvc::testing {

class TableStateList final : public remote::StateList {
public:
    struct Row {
        remote::StateRowData data;
        int image;
        std::array<std::string, 5> texts;
    };
    std::vector<Row> rows;
    std::vector<std::string> stateHistory; // every text column 4 was given, in order

    int AddRow(const std::string &text, int image, const remote::StateRowData &data) override
    {
        rows.push_back({data, image, {text, "", "", "", ""}});
        return static_cast<int>(rows.size()) - 1;
    }
    int FindRow(const remote::StateRowData &data) const override
    {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].data == data)
                return static_cast<int>(i);
        return -1;
    }
    void SetText(int row, int column, const std::string &text) override
    {
        if (row < 0 || row >= RowCount() || column < 0 || column >= 5)
            return;
        rows[static_cast<std::size_t>(row)].texts[static_cast<std::size_t>(column)] = text;
        if (column == 4)
            stateHistory.push_back(text);
    }
    void DeleteRow(int row) override
    {
        if (row >= 0 && row < RowCount())
            rows.erase(rows.begin() + row);
    }
    int RowCount() const override { return static_cast<int>(rows.size()); }

    // Column 4 of the connection's row, "-" when there is no such row.
    std::string ConnectionState(remote::ConnectionId connection) const
    {
        const int row = FindRow(remote::StateRowData::connectionRow(connection));
        return row < 0 ? "-" : rows[static_cast<std::size_t>(row)].texts[4];
    }
    std::string ServiceState(const void *layer) const
    {
        const int row = FindRow(remote::StateRowData::serviceLayer(layer));
        return row < 0 ? "-" : rows[static_cast<std::size_t>(row)].texts[4];
    }
    // Every text of every row, for checks that something never shows.
    std::string AllTexts() const
    {
        std::string all;
        for (const Row &row : rows)
            for (const std::string &text : row.texts)
                all += text + "|";
        return all;
    }
};

// A kind that takes codes whose low byte is its own, and tells one registered
// client window of each routed call.
class StubKind final : public ServiceKind {
public:
    StubKind(statview::StateTracer &trace, std::string name, std::uint16_t userId, std::uint8_t code)
        : m_trace(trace), m_name(std::move(name)), m_userId(userId), m_code(code)
    {
    }

    platform::Handle window = 0;       // where SVC_DISCONNECT goes
    platform::Handle clientWindow = 0; // the registered client
    platform::MessageId serviceMessage = 0;
    int establishResult = 0;
    std::vector<CLayer6 *> established;
    std::vector<std::uint8_t> subaddress; // a CAPI struct (length first), empty: none

    std::string Name() const override { return m_name; }
    std::uint16_t UserId() const override { return m_userId; }
    const std::uint8_t *CallingSubaddress() const override { return subaddress.empty() ? nullptr : subaddress.data(); }
    platform::Handle Window() const override { return window; }
    int CheckCallAcceptance(const std::string &, const std::string &, std::uint32_t serviceCode) override
    {
        return (serviceCode & 0xFF) == m_code ? 0 : 35;
    }
    int Establish(CLayer6 *layer, CAppChain **registration) override
    {
        established.push_back(layer);
        if (establishResult == 33)
            return 33;
        if (!m_registration)
            m_registration = std::make_unique<CAppChain>(m_trace, clientWindow, "/usr/bin/client", false);
        *registration = m_registration.get();
        if (clientWindow)
            platform::postMessage(clientWindow, serviceMessage, remote::MakeSvcMessage(remote::SVC_CONNECT_IND),
                                  layer->Window());
        return establishResult;
    }

private:
    statview::StateTracer &m_trace;
    std::string m_name;
    std::uint16_t m_userId;
    std::uint8_t m_code;
    std::unique_ptr<CAppChain> m_registration;
};

class RecordingRouteDialogs final : public RouteDialogs {
public:
    std::vector<platform::Handle> open;
    std::vector<std::uint32_t> codes;
    void Open(platform::Handle layerWindow, const std::string &, const std::string &, std::uint32_t code) override
    {
        open.push_back(layerWindow);
        codes.push_back(code);
    }
    void Close(platform::Handle layerWindow) override { std::erase(open, layerWindow); }
};

} // namespace pabxsvc::testing
