/*
 * Lets a user choose which service takes an incoming call, and cancels when the time runs out. The
 * manager keeps one entry per layer window; opening one builds the dialog and its optional view,
 * fills the offers from the service kinds and starts a countdown. Every answer, whether automatic,
 * chosen or timed out, is posted to the layer's window, and the dialog itself stays until Close is
 * called for that window.
 */
#include "remote/pabxsvc/route_dialog.h"

#include "platform/event_loop.h"
#include "platform/messaging.h"
#include "remote/include/service_notification.h"
#include "remote/pabxsvc/layer_context.h"
#include "remote/pabxsvc/service_kind.h"
#include "remote/pabxsvc/svc_master.h"
#include "remote/statview/state_trace.h"

#include <algorithm>
#include <cstdio>

namespace pabxsvc {

namespace {
// Counts the existing dialog objects, for placing each new one.
int g_openDialogs = 0;
constexpr std::uint64_t kCountDownTimer = 1;
} // namespace

int OfferItems::AddItem(const std::string &text, std::uint32_t serviceCode)
{
    m_items.push_back({text, serviceCode});
    return static_cast<int>(m_items.size()) - 1;
}

std::uint32_t OfferItems::ItemCode(int item) const
{
    // An item out of range gives code 0 instead of reading past the list.
    return item >= 0 && item < ItemCount() ? m_items[static_cast<std::size_t>(item)].code : 0;
}

void OfferItems::DeleteItem(int item)
{
    if (item >= 0 && item < ItemCount())
        m_items.erase(m_items.begin() + item);
}

CRouteSvcDlg::CRouteSvcDlg(LayerContext &context, platform::Handle owner, std::string called, std::string calling,
                           std::uint32_t serviceCode)
    : m_context(context),
      m_owner(owner),
      m_called(std::move(called)),
      m_calling(std::move(calling)),
      m_serviceCode(serviceCode)
{
    ++g_openDialogs;
}

CRouteSvcDlg::~CRouteSvcDlg()
{
    --g_openDialogs;
}

int CRouteSvcDlg::OpenDialogs()
{
    return g_openDialogs;
}

void CRouteSvcDlg::Post(std::uint16_t answer, std::uint32_t code)
{
    // Posted, not sent, so the layer can close the dialog in reply without destroying an object
    // whose method is still running.
    platform::postMessage(m_owner, m_context.serviceMessage, remote::MakeSvcMessage(remote::SVC_ROUTEDLG, answer),
                          static_cast<platform::LParam>(code));
}

void CRouteSvcDlg::StopTimer()
{
    if (m_timer)
        m_timer->killTimer(kCountDownTimer);
}

void CRouteSvcDlg::OnInitDialog(RouteDialogView *view)
{
    m_view = view;
    m_title = std::string(kTitle) + " [#" + m_calling + "]";
    for (ServiceKind *kind : m_context.kinds)
        if (auto *master = dynamic_cast<CSvcMaster *>(kind))
            master->CheckCallAcceptance(&m_items, m_called, m_calling, m_serviceCode);
    // No offer cancels at once and a single offer is accepted at once; only two or more leave a
    // choice to the user. Showing the view and starting the timer follow in all three cases.
    if (m_items.ItemCount() == 0) {
        m_context.trace.StateTrace(2, "error: no service master accepting");
        Post(remote::kRouteDialogCancel, 0);
    } else if (m_items.ItemCount() == 1) {
        Post(remote::kRouteDialogOk, m_items.ItemCode(0) & remote::kServiceCodeMask);
    }
    // The count already includes this dialog: the first gets 0 steps, the third 2.
    m_cascadeSteps = g_openDialogs > 1 ? g_openDialogs - 1 : 0;
    m_selected = m_items.ItemCount() > 0 ? 0 : -1;
    char text[64];
    std::snprintf(text, sizeof text, kCountDownFormat, static_cast<int>(kTimeoutMs / 1000));
    m_countDown = text;
    char call[128];
    std::snprintf(call, sizeof call, kCallFormat, m_calling.c_str());
    if (m_view) {
        m_view->Show(m_title, call, m_items.Items(), m_selected);
        m_view->Cascade(m_cascadeSteps);
        m_view->ShowCountDown(m_countDown);
    }
    if (auto *loop = platform::EventLoop::current()) {
        // A monotonic start time keeps the countdown right when the system clock is changed.
        // Without an event loop there is no timer and so no timeout.
        m_start = loop->clock().monotonicMs();
        m_timer = std::make_unique<platform::CallbackTarget>(
            *loop, "RouteSvcDlg", "", [this](const platform::Message &message) -> platform::LResult {
                if (message.id == platform::kMsgTimer)
                    OnTimer();
                return 0;
            });
        m_timer->setTimer(kCountDownTimer, kTickMs);
    }
}

void CRouteSvcDlg::OnTimer()
{
    const std::int64_t elapsed = m_timer->loop()->clock().monotonicMs() - m_start;
    if (elapsed < kTimeoutMs) {
        char text[64];
        // Whole seconds, rounded down: 2500 ms left shows 2.
        std::snprintf(text, sizeof text, kCountDownFormat, static_cast<int>((kTimeoutMs - elapsed) / 1000));
        m_countDown = text;
        if (m_view)
            m_view->ShowCountDown(m_countDown);
        return;
    }
    // Stopped before the answer is posted, so later ticks cannot post another cancel.
    StopTimer();
    Post(remote::kRouteDialogCancel, 0);
}

void CRouteSvcDlg::OnOK()
{
    StopTimer();
    // With nothing validly selected, as when the offer list is empty, OK counts as a cancel.
    if (m_selected >= 0 && m_selected < m_items.ItemCount())
        Post(remote::kRouteDialogOk, m_items.ItemCode(m_selected) & remote::kServiceCodeMask);
    else
        Post(remote::kRouteDialogCancel, 0);
}

void CRouteSvcDlg::OnCancel()
{
    StopTimer();
    Post(remote::kRouteDialogCancel, 0);
}

RouteDialogManager::~RouteDialogManager()
{
    // Removes the dialogs one by one, newest first.
    while (!m_dialogs.empty())
        m_dialogs.pop_back();
}

void RouteDialogManager::Open(platform::Handle layerWindow, const std::string &called, const std::string &calling,
                              std::uint32_t serviceCode)
{
    if (!m_context)
        return;
    Entry entry{layerWindow, std::make_unique<CRouteSvcDlg>(*m_context, layerWindow, called, calling, serviceCode),
                nullptr};
    if (m_factory)
        entry.view = m_factory(*entry.dialog);
    // The dialog keeps this raw view pointer. It stays valid when the entry is moved into the
    // list, because only the owning pointers move, not the objects.
    entry.dialog->OnInitDialog(entry.view.get());
    m_dialogs.push_back(std::move(entry));
}

void RouteDialogManager::Close(platform::Handle layerWindow)
{
    // A window without a dialog is simply ignored.
    std::erase_if(m_dialogs, [&](const Entry &entry) { return entry.owner == layerWindow; });
}

CRouteSvcDlg *RouteDialogManager::Find(platform::Handle layerWindow) const
{
    for (const Entry &entry : m_dialogs)
        if (entry.owner == layerWindow)
            return entry.dialog.get();
    return nullptr;
}

} // namespace pabxsvc
