#pragma once
// The three lists that Remotesvc shows and the service libraries fill: the state
// list (connections and services), the service list (one row per service kind and
// the manager's own) and the call-in dialog's offer list. Remotesvc implements them
// over its views; the libraries see only these interfaces. Texts are UTF-8.
//
//   int row = stateList.AddRow(texts.text(3), 1, remote::StateRowData::connectionRow(call));
//   stateList.SetText(stateList.FindRow(remote::StateRowData::connectionRow(call)), 4, texts.text(100));

#include "platform/message.h"
#include "remote/include/capi_notification.h"

#include <cstdint>
#include <string>

namespace remote {

// What a state-list row stands for: a connection (the layers' rows), or the object
// of a service layer or of a temporary connection (their own rows).
struct StateRowData {
    enum class Kind { Connection, ServiceLayer, TemporaryConnection };
    Kind kind = Kind::Connection;
    ConnectionId connection = kNoConnection;
    const void *object = nullptr;

    static StateRowData connectionRow(ConnectionId id) { return {Kind::Connection, id, nullptr}; }
    static StateRowData serviceLayer(const void *layer) { return {Kind::ServiceLayer, kNoConnection, layer}; }
    static StateRowData temporaryConnection(const void *owner)
    {
        return {Kind::TemporaryConnection, kNoConnection, owner};
    }
    bool operator==(const StateRowData &) const = default;
};

class StateList {
public:
    virtual ~StateList() = default;
    // Adds a row at the end with its first column's text; its index.
    virtual int AddRow(const std::string &text, int image, const StateRowData &data) = 0;
    // The first row with this data, -1 when none.
    virtual int FindRow(const StateRowData &data) const = 0;
    // Rows or columns out of range are ignored.
    virtual void SetText(int row, int column, const std::string &text) = 0;
    virtual void DeleteRow(int row) = 0;
    virtual int RowCount() const = 0;
};

class ServiceList {
public:
    virtual ~ServiceList() = default;
    // window: the target that gets SVC_CONFIGDLG for the row.
    virtual int AddRow(const std::string &text, int image, platform::Handle window) = 0;
    virtual int FindRow(platform::Handle window) const = 0;
    virtual platform::Handle RowWindow(int row) const = 0; // 0 out of range
    virtual void DeleteRow(int row) = 0;
    virtual int RowCount() const = 0;
};

class OfferList {
public:
    virtual ~OfferList() = default;
    // serviceCode with the acceptance flags of service_notification.h.
    virtual int AddItem(const std::string &text, std::uint32_t serviceCode) = 0;
    virtual std::uint32_t ItemCode(int item) const = 0; // 0 out of range
    virtual void DeleteItem(int item) = 0;
    virtual int ItemCount() const = 0;
};

} // namespace remote
