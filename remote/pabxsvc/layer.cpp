/*
 * Gives the layers of a connection their common behaviour: a doubly linked stack that passes data
 * and notifications to the neighbour, and is taken apart from either end. A derived layer
 * overrides the steps it handles and inherits plain forwarding for the rest. A layer that has
 * ended, or lacks the neighbour in question, answers 0. The rest serves the layer's row in the
 * state list, its reason texts and its message window.
 */
#include "remote/pabxsvc/layer.h"

#include "platform/message_target.h"
#include "remote/include/isdnport_interface.h"
#include "remote/statview/state_trace.h"

namespace pabxsvc {

CLayer::CLayer(LayerContext &context, std::uint32_t value)
    : CChainLink(context.trace, value), m_context(context)
{
    m_id = m_context.layers.Add(this);
}

CLayer::~CLayer() = default;

void CLayer::TraceEntry(const char *operation) const
{
    m_trace.StateTrace(1, "%s::%s[0x%8.8X]", ClassName(), operation, remote::TraceAddress(this));
}

void CLayer::DeleteThis()
{
    // Goes through the registry that the constructor added the layer to, not through a direct
    // delete.
    m_context.layers.Retire(this);
}

int CLayer::SetUpperLayer(CLayer *layer)
{
    // An occupied link is kept and answered with 1, even for the same layer.
    if (m_pUpper)
        return 1;
    m_pUpper = layer;
    return 0;
}

int CLayer::SetLowerLayer(CLayer *layer)
{
    if (m_pLower)
        return 1;
    m_pLower = layer;
    return 0;
}

CLayer *CLayer::GetUpperLayer() { return m_pUpper; }

int CLayer::OnReceive(const std::uint8_t *data, std::size_t length, std::uint16_t id)
{
    if (Ended() || !m_pUpper)
        return 0;
    return m_pUpper->OnReceive(data, length, id);
}

int CLayer::UnLinkUp()
{
    if (Ended())
        return 0;
    // Cleared before the lower layers are told, so whatever they still send up while unlinking
    // stops here.
    m_pUpper = nullptr;
    if (CLayer *lower = m_pLower)
        lower->UnLinkUp();
    DeleteThis();
    return 0;
}

int CLayer::UnLinkDown(std::uint32_t reason)
{
    if (Ended())
        return 0;
    // The mirror case: the call comes from below, and the reason travels unchanged to the top.
    m_pLower = nullptr;
    if (CLayer *upper = m_pUpper)
        upper->UnLinkDown(reason);
    DeleteThis();
    return 0;
}

// Comes from the layer above and goes on downwards; DownNotification runs the opposite way.
int CLayer::UpNotification(std::uint32_t code, std::uint32_t parameter)
{
    if (Ended() || !m_pLower)
        return 0;
    return m_pLower->UpNotification(code, parameter);
}

int CLayer::DownNotification(std::uint32_t code, std::uint32_t parameter)
{
    if (Ended() || !m_pUpper)
        return 0;
    return m_pUpper->DownNotification(code, parameter);
}

void CLayer::AddRow(const std::string &text, int image)
{
    if (m_pStateList)
        m_pStateList->AddRow(text, image, m_rowKey);
}

void CLayer::SetColumn(int column, const std::string &text)
{
    if (!m_pStateList)
        return;
    // Looked up by key each time, because row numbers shift when other rows are deleted.
    const int row = m_pStateList->FindRow(m_rowKey);
    if (row >= 0)
        m_pStateList->SetText(row, column, text);
}

void CLayer::RemoveRow()
{
    if (!m_pStateList)
        return;
    const int row = m_pStateList->FindRow(m_rowKey);
    if (row >= 0)
        m_pStateList->DeleteRow(row);
}

// With a port, 0x3490 yields the text followed by the port's CAPI text. 0x10007 is masked to 7 and
// yields the text alone, as a null port does for any reason.
std::string CLayer::ReasonText(unsigned textId, std::uint32_t reason, remote::CIsdnportWnd *port) const
{
    // The layers' own reasons (5, 6, 7, 10, ...) are no CAPI values: Isdnport's
    // text for them would be one of its set-up messages.
    if ((reason & 0xFFFF) < 0x100 || !port)
        return m_context.Text(textId);
    char text[remote::kCapiErrorTextSize] = {};
    port->GetCapiErrorText(static_cast<std::uint16_t>(reason & 0xFFFF), text);
    // Ends the string whatever length was written.
    text[sizeof text - 1] = 0;
    return m_context.Text(textId) + text;
}

std::unique_ptr<platform::CallbackTarget>
CLayer::MakeWindow(const char *title, std::function<platform::LResult(const platform::Message &)> handler)
{
    // The target holds a bare pointer to the layer and must not outlive it.
    return std::make_unique<platform::CallbackTarget>(
        "PabxsvcLayer", title, [this, handler = std::move(handler)](const platform::Message &message) {
            // The handler may end this very layer, so the scope spans the whole dispatch.
            DispatchScope scope(m_context.layers);
            if (Ended())
                return platform::LResult{0};
            return handler(message);
        });
}

} // namespace pabxsvc
