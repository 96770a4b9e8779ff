#pragma once
// CLayer: the base of Pabxsvc's protocol layers on one ISDN connection, bottom to
// top CLayer3 (connection and data pipe), CLayer4 (transport), CLayer5 (session)
// and one CLayer6 per service. Data goes up through OnReceive, events go down the
// stack with UpNotification and up it with DownNotification; a layer ends itself
// in UnLinkUp (which runs down the stack and clears the connection) or UnLinkDown
// (which runs up it when the connection has gone).
//
// Every layer is in its context's table from birth; ending only retires it there,
// and every entry point returns at once for a retired layer, so a call that arrives
// for a layer that ended earlier in the same dispatch does nothing.

#include "platform/message.h"
#include "remote/chain/chain_link.h"
#include "remote/include/service_lists.h"
#include "remote/pabxsvc/layer_codes.h"
#include "remote/pabxsvc/layer_context.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class CallbackTarget;
}
namespace remote {
class CIsdnportWnd;
}

namespace pabxsvc {

class CLayer : public remote::CChainLink {
public:
    CLayer(LayerContext &context, std::uint32_t value = 0);
    ~CLayer() override;

    virtual int SetUpperLayer(CLayer *layer);
    virtual int SetLowerLayer(CLayer *layer);
    virtual CLayer *GetUpperLayer();
    virtual int OnReceive(const std::uint8_t *data, std::size_t length, std::uint16_t id);
    virtual int UnLinkUp();
    virtual int UnLinkDown(std::uint32_t reason);
    virtual int UpNotification(std::uint32_t code, std::uint32_t parameter);
    virtual int DownNotification(std::uint32_t code, std::uint32_t parameter);

    CLayer *GetLowerLayer() const { return m_pLower; }
    // The layer's id in its context's table.
    std::uint32_t Id() const { return m_id; }
    // True once the layer has ended itself (it is freed after the current dispatch).
    bool Ended() const { return !m_context.layers.IsLive(this); }

protected:
    // The class name in trace lines ("CLayer3").
    virtual const char *ClassName() const = 0;
    // "<class>::<operation>[0x%8.8X]" at level 1.
    void TraceEntry(const char *operation) const;
    // Ends this layer: out of the table, freed after the current dispatch.
    void DeleteThis();

    // The row of this layer in the state list, found by its key each time.
    void AddRow(const std::string &text, int image);
    void SetColumn(int column, const std::string &text);
    void RemoveRow();
    // The state list's text of a reason: 155/101 and, for Isdnport's own reasons
    // (0x100 and above), the port's text for it.
    std::string ReasonText(unsigned textId, std::uint32_t reason, remote::CIsdnportWnd *port) const;

    // A hidden window of the layer that takes its timers and messages; each
    // message is a dispatch of its own and reaches a retired layer never.
    std::unique_ptr<platform::CallbackTarget> MakeWindow(const char *title,
                                                         std::function<platform::LResult(const platform::Message &)>);

    LayerContext &m_context;
    CLayer *m_pUpper = nullptr;
    CLayer *m_pLower = nullptr;
    remote::StateList *m_pStateList = nullptr;
    remote::StateRowData m_rowKey;

private:
    std::uint32_t m_id = 0;
};

} // namespace pabxsvc
