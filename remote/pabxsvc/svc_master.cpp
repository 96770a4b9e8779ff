/*
 * Runs one service kind: it keeps the registered client programs, decides whether the kind takes a
 * call and brings the two together. Establish notifies a free client or starts the configured
 * program, whose later RegisterApp completes the entry left waiting for it. The client then calls
 * Connect, which builds the CLayer6 for its connection window, and SVC_DISCONNECT gives the
 * client's connection back. The registrations live in the chain at m_clients, which owns them, so
 * a pointer from outside must pass IsRegistration before it is used.
 */
#include "remote/pabxsvc/svc_master.h"

#include "platform/messaging.h"
#include "platform/process.h"
#include "remote/include/service_lists.h"
#include "remote/include/service_notification.h"
#include "remote/pabxsvc/app_chain.h"
#include "remote/pabxsvc/layer6.h"
#include "remote/pabxsvc/layer_codes.h"
#include "remote/pabxsvc/layer_context.h"
#include "remote/pabxsvc/svc_app.h"
#include "remote/statview/state_trace.h"
#include "ui/prompter.h"

#include <cstring>
#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace pabxsvc {

namespace {

// An empty end matches any text, so callers must rule it out first.
bool EndsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The resource text with its two "%s" filled.
std::string FormatStartFailure(const std::string &format, const std::string &path, const std::string &name)
{
    // The arguments fill the placeholders in order: "%s: %s" with path a and name b gives "a: b".
    // Inserted text is not searched again, so a "%s" inside a path stays as it is. A format with
    // fewer placeholders drops the remaining arguments.
    const std::string *args[] = {&path, &name};
    std::string text;
    std::size_t from = 0;
    for (const std::string *arg : args) {
        const std::size_t at = format.find("%s", from);
        if (at == std::string::npos)
            break;
        text += format.substr(from, at - from) + *arg;
        from = at + 2;
    }
    return text + format.substr(from);
}

} // namespace

CSvcMaster::CSvcMaster(LayerContext &context, CSvcApp &app, const remote::ServiceKindEntry &entry)
    : m_context(context),
      m_app(app),
      m_entry(entry),
      m_name(app.Texts().text(entry.nameString)),
      m_subaddress(remote::CallingSubaddressOf(entry)),
      m_settings(app, std::string(entry.section))
{
    m_window = std::make_unique<platform::CallbackTarget>(
        "SvcMaster", "SvcMaster", [this](const platform::Message &message) -> platform::LResult {
            // Other messages are answered with 0; the service message is the one registered in the
            // context.
            if (message.id != m_context.serviceMessage)
                return 0;
            DispatchScope scope(m_context.layers);
            return OnSvcNotify(message);
        });
}

CSvcMaster::~CSvcMaster()
{
    // The result of Delete becomes the new head, so it must be taken before the object is freed.
    // An entry whose program has not registered yet has no window and gets no SVC_UNREGISTER.
    while (m_clients) {
        auto *registration = static_cast<CAppChain *>(m_clients);
        if (registration->Window())
            platform::postMessage(registration->Window(), m_context.serviceMessage,
                                  remote::MakeSvcMessage(remote::SVC_UNREGISTER), 0);
        m_clients = registration->Delete();
        delete registration;
    }
    if (m_serviceList) {
        // The row is looked up by the window that Init stored with it, since its position may have
        // changed.
        const int row = m_serviceList->FindRow(Window());
        if (row >= 0)
            m_serviceList->DeleteRow(row);
    }
}

void CSvcMaster::Trace(const char *operation) const
{
    m_context.trace.StateTrace(1, "CSvcMaster::%s[%s 0x%8.8X]", operation, m_name.c_str(), remote::TraceAddress(this));
}

void CSvcMaster::Init(remote::ServiceList *serviceList, remote::StateList *stateList)
{
    Trace("Init");
    m_serviceList = serviceList;
    m_stateList = stateList;
    if (m_serviceList)
        m_serviceList->AddRow(m_name, 0, Window());
}

// Handle 0 never matches, because entries waiting for their program to register also have window
// 0.
CAppChain *CSvcMaster::FindRegistration(platform::Handle window) const
{
    for (remote::CChainLink *link = m_clients; link; link = link->m_pNext)
        if (window != 0 && static_cast<CAppChain *>(link)->Window() == window)
            return static_cast<CAppChain *>(link);
    return nullptr;
}

bool CSvcMaster::HasClientProcess(pid_t process) const
{
    for (remote::CChainLink *link = m_clients; link; link = link->m_pNext)
        if (process > 0 && static_cast<CAppChain *>(link)->ClientProcess() == process)
            return true;
    return false;
}

std::size_t CSvcMaster::RegistrationCount() const
{
    std::size_t count = 0;
    for (remote::CChainLink *link = m_clients; link; link = link->m_pNext)
        ++count;
    return count;
}

// Compares addresses without reading through the pointer, so it can test one whose object may
// already be gone.
bool CSvcMaster::IsRegistration(const CAppChain *registration) const
{
    for (remote::CChainLink *link = m_clients; link; link = link->m_pNext)
        if (link == registration)
            return true;
    return false;
}

// The registration must be in this master's chain, because the result of its Delete replaces
// m_clients.
void CSvcMaster::Remove(CAppChain *registration)
{
    m_clients = registration->Delete();
    delete registration;
}

// Adds a client window, or completes the entry that Establish made when it started this program.
// The two are matched by process id, as the waiting entry has no window yet.
int CSvcMaster::RegisterApp(platform::Handle clientWindow, bool multiple)
{
    Trace("RegisterApp");
    const pid_t process = platform::targetProcessId(clientWindow);
    for (remote::CChainLink *link = m_clients; link; link = link->m_pNext) {
        auto *registration = static_cast<CAppChain *>(link);
        if (process <= 0 || registration->Window() != 0 || registration->m_processId != process)
            continue;
        // A program that Establish started registers: it gets the call it was started for.
        registration->m_dwValue = clientWindow;
        registration->m_application = m_settings.Application();
        registration->m_multiple = multiple;
        // The call may have ended while the program was starting; then the client is registered
        // without a connect indication.
        if (registration->m_pPendingLayer && !registration->m_pPendingLayer->Ended())
            platform::postMessage(clientWindow, m_context.serviceMessage,
                                  remote::MakeSvcMessage(remote::SVC_CONNECT_IND),
                                  registration->m_pPendingLayer->Window());
        // Clearing the process id and the layer ends the waiting state, so the entry is not
        // matched again by a later registration of the same process.
        registration->m_processId = 0;
        registration->m_pPendingLayer = nullptr;
        ++registration->m_connections;
        return 0;
    }
    auto *registration = new CAppChain(m_context.trace, clientWindow, m_settings.Application(), multiple);
    registration->Link(m_clients);
    return 0;
}

int CSvcMaster::UnregisterApp(platform::Handle clientWindow)
{
    Trace("UnregisterApp");
    CAppChain *registration = FindRegistration(clientWindow);
    if (!registration)
        return kClientNotRegistered;
    Remove(registration);
    return 0;
}

// Offers the call to the first client that can take it and starts the program when there is none.
// The caller gets the registration in both cases and tells them apart by the result.
int CSvcMaster::Establish(CLayer6 *layer, CAppChain **registrationOut)
{
    Trace("Establish");
    for (remote::CChainLink *link = m_clients; link; link = link->m_pNext) {
        auto *registration = static_cast<CAppChain *>(link);
        // Passes over entries still waiting for their program, and clients that have a connection
        // and did not register for multiple ones.
        if (registration->Window() == 0 || (registration->m_connections != 0 && !registration->m_multiple))
            continue;
        platform::postMessage(registration->Window(), m_context.serviceMessage,
                              remote::MakeSvcMessage(remote::SVC_CONNECT_IND), layer->Window());
        // Counted when the message is posted and not when the client answers, so a second call
        // arriving in between already finds a single-connection client busy.
        ++registration->m_connections;
        *registrationOut = registration;
        return 0;
    }
    m_context.trace.StateTrace(2, "creating a service app");
    const std::string application = m_settings.Application();
    std::string error;
    std::optional<pid_t> process;
    // Only an absolute path is started, directly: no shell and no search of PATH.
    if (std::filesystem::path(application).is_absolute())
        process = platform::startProgramAt(application, {std::string(m_entry.section)}, &error);
    else
        error = "not an absolute path";
    if (!process) {
        m_context.trace.StateTrace(2, "starting %s failed: %s", application.c_str(), error.c_str());
        // Text 200 takes the program path first and the kind's name second.
        const std::string text = FormatStartFailure(m_context.Text(200), application, m_name);
        if (m_app.Prompter())
            m_app.Prompter()->Ask(text, ui::Buttons::Ok, ui::Severity::Error);
        else
            std::cerr << text << '\n';
        return kClientStartFailed;
    }
    // Window 0 together with the process id marks the entry as waiting; RegisterApp looks for just
    // this state. The layer is remembered there so that its call can be announced once the client
    // has a window.
    auto *registration = new CAppChain(m_context.trace, 0, application, false);
    registration->m_processId = *process;
    registration->m_pPendingLayer = layer;
    registration->Link(m_clients);
    *registrationOut = registration;
    return kClientStarted;
}

int CSvcMaster::Connect(platform::Handle connectionWindow)
{
    Trace("Connect");
    // The client is identified by the parent of its connection window, so that parent must be the
    // window it registered with.
    CAppChain *registration = FindRegistration(platform::targetParent(connectionWindow));
    if (!registration) {
        m_context.trace.StateTrace(2, "no registered app found");
        return kNoRegisteredClient;
    }
    // The layer is not stored here. After a failed LinkUp, UnLinkUp(true) is the last use of the
    // pointer.
    auto *layer = new CLayer6(m_context);
    const int result = layer->LinkUp(this, registration, connectionWindow, m_stateList);
    if (result != kLayerOk)
        layer->UnLinkUp(true);
    return result;
}

// Returns 0 when the kind takes the call. A service code decides alone if there is one; otherwise
// the configured numbers are compared.
int CSvcMaster::CheckCallAcceptance(remote::OfferList *list, const std::string &called, const std::string &calling,
                                    std::uint32_t serviceCode)
{
    Trace("CheckCallAcceptance");
    std::uint32_t flags = 0;
    if (serviceCode != 0) {
        // The code has two 16-bit halves, and at least one must have 8 in its bits 4 to 7. For
        // example, 0x01810000 passes through its upper half.
        if ((serviceCode & 0xF00000u) != 0x800000u && (serviceCode & 0xF0u) != 0x80u) {
            m_context.trace.StateTrace(2, "no accepting, incorrect PABX type");
            return kCallNotAccepted;
        }
        // Either half may match once its marker bits are masked out: 0x01810000 gives 0x0101 from
        // the upper half. A code of just 0x80 leaves nothing under the first mask, so it is
        // accepted whatever the kind's own code is.
        if ((serviceCode & 0x3FFFFF0Fu) != 0 && m_entry.serviceCode != ((serviceCode >> 16) & 0x3F0Fu) &&
            m_entry.serviceCode != (serviceCode & 0xFF0Fu)) {
            m_context.trace.StateTrace(2, "no accepting");
            return kCallNotAccepted;
        }
    } else {
        const std::string inCalled = m_settings.Get(kEntryInCalledNumber);
        const std::string inCalling = m_settings.Get(kEntryInCallingNumber);
        // A kind without any configured number has its own result, so the caller can tell it from
        // a mismatch.
        if (inCalled.empty() && inCalling.empty())
            return kNoNumberFilter;
        // The setting is compared with the end of the number, so "23" matches a called "0123". One
        // matching number is enough, and the flags record which of them matched.
        if (!inCalled.empty() && EndsWith(called, inCalled))
            flags |= remote::kServiceCodeCalledMatched;
        if (!inCalling.empty() && EndsWith(calling, inCalling))
            flags |= remote::kServiceCodeCallingMatched;
        if (flags == 0) {
            m_context.trace.StateTrace(2, "no accepting");
            return kCallNotAccepted;
        }
    }
    m_context.trace.StateTrace(2, "accepting");
    // Without a list the method just answers the question. The item's code has the kind's code
    // with the 0x80 marker in its upper half, so 0x0101 becomes 0x01810000, the form the first
    // branch accepts, and the match flags are added to it.
    if (list)
        list->AddItem(m_name, flags | ((std::uint32_t{m_entry.serviceCode} | 0x80u) << 16));
    return 0;
}

// Checks the configured called number against a list of zero-terminated numbers and clears both
// number settings when it is not there. The result is 0 either way.
int CSvcMaster::CheckInCallNumbers(const char *numbers, std::size_t size)
{
    Trace("CheckInCallNumbers");
    const std::string inCalled = m_settings.Get(kEntryInCalledNumber);
    std::size_t at = 0;
    while (numbers && at < size) {
        // A last string without its zero ends where the list does.
        const void *zero = std::memchr(numbers + at, 0, size - at);
        const std::size_t length = zero ? static_cast<const char *>(zero) - (numbers + at) : size - at;
        // Empty strings are skipped, so an empty setting finds no match and takes the reset path,
        // as does a null list.
        if (length != 0 && std::string(numbers + at, length) == inCalled)
            return 0;
        // Steps over the number and its zero: in "12", "34" with size 6 the numbers start at 0 and
        // 3, and the loop ends at 6.
        at += length + 1;
    }
    m_context.trace.StateTrace(2, "number %s not found, parameter reset", inCalled.c_str());
    m_settings.Set(kEntryInCallingNumber, {});
    m_settings.Set(kEntryInCalledNumber, {});
    return 0;
}

platform::LResult CSvcMaster::OnSvcNotify(const platform::Message &message)
{
    Trace("OnSvcNotify");
    switch (remote::HighWord(message.wParam)) {
    case remote::SVC_DISCONNECT: {
        // The registration's address comes only from a service layer of this process.
        auto *registration = reinterpret_cast<CAppChain *>(static_cast<std::intptr_t>(message.lParam));
        // Both tests come before the pointer is read. A message that fails them changes nothing
        // and ends in the unknown-message trace.
        if (message.senderPid != ::getpid() || !IsRegistration(registration))
            break;
        // A client with a window stays registered and is free for another call. One without a
        // window never registered, so its entry is removed along with the call it was started for.
        if (registration->Window() != 0) {
            if (registration->m_connections > 0)
                --registration->m_connections;
        } else {
            Remove(registration);
        }
        return 1;
    }
    case remote::SVC_CONFIGDLG:
        // The handler is optional; without one the message still counts as handled.
        if (showConfigDialog)
            showConfigDialog(*this);
        return 1;
    default:
        break;
    }
    m_context.trace.StateTrace(2, "UNKNOWN MESSAGE");
    return 1;
}

} // namespace pabxsvc
