// Creation, set-up, error texts and boxes, reference counting and teardown.
#include "remote/isdnport/capi_thread.h"
#include "remote/isdnport/isdnport_wnd.h"
#include "remote/isdnport/port_messages.h"
#include "remote/isdnport/port_settings.h"
#include "remote/isdnport/port_trace.h"

#include "platform/messaging.h"
#include "remote/statview/shared_messages.h"
#include "ui/prompter.h"

#include <QApplication>

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace remote::isdnport {
namespace {

// Serves as settings section, as caption of the error boxes and as the application name of last
// resort.
constexpr const char *kSection = "CAPI control";
constexpr const char *kDefaultResourceLibrary = "IPresEng.dll";
// Ids in the string table, used next to CAPI's own info values; kGeneralText is the entry shown
// for a value the table does not know.
constexpr unsigned kCapiNotLoaded = 4, kCapiNotInstalled = 5, kNoThread = 6, kGeneralText = 0xFFF0;
constexpr unsigned kDataBlocks = 7, kDataBlockSize = 2048;
// Applies to each connection separately: three connections that do not answer can hold up the
// teardown for 15 seconds.
constexpr std::int64_t kCloseWaitMs = 5000;
constexpr int kMaxMessagesPerWake = 64;
// Bits of the global options, the 32-bit field at offset 4 of a controller's profile.
constexpr std::uint32_t kExternalEquipment = 0x02, kSupplementaryServices = 0x10;

// CAPI stores its numbers with the low byte first, whatever the host's order: the bytes 0x02 0x01
// give 0x0102, or 258.
std::uint16_t U16At(const std::uint8_t *p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t U32At(const std::uint8_t *p)
{
    // Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

std::unique_ptr<platform::capi::Api> BindRealLibrary(platform::capi::BindError *error)
{
    return platform::capi::bindLibrary(error);
}

// Uses the given prompter, else a Qt box, else stderr. The cast yields null both without an
// application object and with a plain QCoreApplication, which cannot show widgets.
void Show(ui::Prompter *prompter, const std::string &text, const std::string &caption)
{
    if (prompter) {
        prompter->Tell(text, ui::Severity::Error, caption);
    } else if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        ui::QtPrompter qt;
        qt.Tell(text, ui::Severity::Error, caption);
    } else {
        std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
    }
}

} // namespace

// Built on first use and shared by the whole port, so it is ready even for the operator new that
// runs before the constructor.
statview::StateTracer &Trace()
{
    static statview::StateTracer tracer(statview::IsdnportTraits());
    return tracer;
}

// The hidden target "CAPI control": "CAPI trigger" runs the dispatcher; the
// port's own "CAPI notification" is ignored.
class CIsdnportWnd::Window final : public platform::MessageTarget {
public:
    // Keeps a plain reference to the port, so the port must destroy this window before it goes
    // away itself; its destructor does so.
    Window(CIsdnportWnd &owner, platform::Handle parent)
        : MessageTarget("CIsdnportWnd", "CAPI control", parent), m_owner(owner)
    {
    }

protected:
    platform::LResult onMessage(const platform::Message &m) override
    {
        if (m.id == statview::SharedMessages().capiTrigger) {
            // The waiting messages are dispatched before the thread is told that the trigger is
            // done. The thread pointer is tested because Construct and the destructor both reset
            // it.
            m_owner.OnCapiNotify();
            if (m_owner.m_thread)
                m_owner.m_thread->TriggerHandled();
            return 1;
        }
        return 0;
    }

private:
    CIsdnportWnd &m_owner;
};

void *CIsdnportWnd::operator new(std::size_t size)
{
    void *memory = ::operator new(size);
    Trace().StateTrace(2, "CIsdnportWnd::operator new(%zu) = %p", size, memory);
    return memory;
}

// The form with file name and line number ignores both and ends in the same traced allocation.
void *CIsdnportWnd::operator new(std::size_t size, const char *, int)
{
    return operator new(size);
}

void CIsdnportWnd::operator delete(void *memory)
{
    Trace().StateTrace(2, "CIsdnportWnd::operator delete(%p)", memory);
    ::operator delete(memory);
}

CIsdnportWnd::CIsdnportWnd() : CIsdnportWnd(PortEnvironment{}) {}

CIsdnportWnd::CIsdnportWnd(PortEnvironment environment) : m_env(std::move(environment))
{
    // An environment without its own binding function gets the real library; Construct calls
    // bindCapi without a further test.
    if (!m_env.bindCapi)
        m_env.bindCapi = BindRealLibrary;
    // The new object starts with a count of 1, which belongs to its creator and is given back with
    // Release.
    AddRef();
}

const platform::Clock &CIsdnportWnd::Clock() const
{
    return m_env.clock ? *m_env.clock : platform::SystemClock::instance();
}

std::string CIsdnportWnd::ApplicationName() const
{
    if (!m_env.applicationName.empty())
        return m_env.applicationName;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationName().toStdString();
    return kSection;
}

long CIsdnportWnd::AddRef()
{
    ++m_refCount;
    Trace().StateTrace(1, "AddRef[%p]: %ld", static_cast<void *>(this), m_refCount);
    return m_refCount;
}

// The count is copied first because the object no longer exists after delete; nothing may touch a
// member from there on.
long CIsdnportWnd::Release()
{
    const long count = --m_refCount;
    Trace().StateTrace(1, "Release[%p]: %ld", static_cast<void *>(this), count);
    if (count == 0) {
        delete this;
        return 0;
    }
    return count;
}

// Looks in the loaded resource library, or in the built-in texts while none is loaded. An unknown
// id yields the general text with found set to false, and an empty string if that entry is missing
// too.
std::string CIsdnportWnd::CapiText(unsigned info, bool *found) const
{
    static const platform::StringTable ownTexts(IPresEngTexts());
    const platform::StringTable &table = m_resources ? m_resources->table : ownTexts;
    const bool has = table.contains(info);
    if (found)
        *found = has;
    return std::string(table.find(has ? info : kGeneralText).value_or(""));
}

// Returns 1 for a known value and 0 for an unknown one, but text receives the general message in
// the second case as well. It needs room for kCapiErrorTextSize characters.
int CIsdnportWnd::GetCapiErrorText(std::uint16_t info, char *text)
{
    bool found = false;
    std::string value = CapiText(info, &found);
    if (text) {
        const std::size_t n = std::min(value.size(), kCapiErrorTextSize - 1);
        std::memcpy(text, value.data(), n);
        text[n] = '\0';
    }
    return found ? 1 : 0;
}

void CIsdnportWnd::ErrorTrace(unsigned info)
{
    Trace().StateTrace(2, "%s(0x%4.4X)", CapiText(info).c_str(), info);
}

void CIsdnportWnd::ErrorBox(unsigned id, const std::string &extra)
{
    if (!m_showErrors)
        return;
    bool found = false;
    std::string text = CapiText(id, &found);
    // The extra text completes a specific message, such as the library name after kCapiNotLoaded,
    // and is left off the general one.
    if (found)
        text += extra;
    Show(m_env.prompter, text, kSection);
}

// Sends what a coder has just written to m_messageBuffer. All requests share that buffer, so each
// must be put before the next is coded. A length of 0, or no bound library, gives IllegalCommand
// without a call to CAPI.
unsigned CIsdnportWnd::Put(std::size_t length, std::span<const std::uint8_t> data)
{
    const unsigned result = length == 0 || !m_capi
                                ? platform::capi::IllegalCommand
                                : m_capi->putMessage(m_applId, std::span(m_messageBuffer).first(length), data);
    if (length != 0)
        Trace().StateTraceHex(6, "put: ", m_messageBuffer.data(), length);
    if (result != 0)
        ErrorTrace(result);
    return result;
}

int CIsdnportWnd::LoadResourceLibrary()
{
    std::string name = ReadMachineString(ApplicationName(), kSection, "Resource Library");
    if (name.empty()) {
        name = kDefaultResourceLibrary;
        // The default is written back, so the setting exists from the first run on and can be
        // edited.
        WriteMachineString(ApplicationName(), kSection, "Resource Library", name);
    }
    m_resources = remote::LoadResourceLibrary(name);
    if (!m_resources) {
        if (m_showErrors)
            Show(m_env.prompter, "Could not load CAPI string resource library: " + name, {});
        return 0;
    }
    return 1;
}

void CIsdnportWnd::ReadProfiles()
{
    // Asked for controller 0, CAPI returns just the number of controllers; the loop below then
    // overwrites the same buffer with one profile after another.
    const unsigned result = m_capi->getProfile(0, m_profile);
    if (result != 0)
        ErrorBox(result);
    // CAPI's controller field has 7 bits.
    m_controllers = result == 0 ? std::min<int>(U16At(m_profile), 127) : 0;
    // Starting from zero matters: a controller whose profile cannot be read keeps 0 channels, and
    // Connect therefore passes it over.
    m_freeBChannels.assign(std::size_t(m_controllers), 0);
    m_globalOptions.assign(std::size_t(m_controllers), 0);
    m_totalBChannels = 0;
    for (int i = 0; i < m_controllers; ++i) {
        if (m_capi->getProfile(unsigned(i + 1), m_profile) != 0)
            continue; // a controller without a profile has no channels for us
        m_freeBChannels[std::size_t(i)] = U16At(m_profile + 2);
        m_globalOptions[std::size_t(i)] = U32At(m_profile + 4);
        // The sum is what Construct registers: controllers with 2 and 30 channels give 32.
        m_totalBChannels += m_freeBChannels[std::size_t(i)];
        Trace().StateTrace(6, "Controller %d: B channels %u, global options 0x%8.8X, B1 0x%8.8X, B2 0x%8.8X, "
                              "B3 0x%8.8X",
                           i + 1, U16At(m_profile + 2), U32At(m_profile + 4), U32At(m_profile + 8),
                           U32At(m_profile + 12), U32At(m_profile + 16));
    }
}

// Returns 1 on success, -1 if the CAPI library lacks a function and 0 for other failures. A failed
// call may leave the library bound and the application registered; the destructor undoes that, so
// the caller still has to call Release.
int CIsdnportWnd::Construct(Hwnd listener, Hwnd parent, int showErrors)
{
    if (!platform::targetExists(listener)) {
        Trace().StateTrace(2, "no valid listener hWnd 0x%8.8X", listener);
        return 0;
    }
    m_listener = listener;
    m_showErrors = showErrors;

    if (!LoadResourceLibrary())
        return 0;

    platform::capi::BindError bindError;
    m_capi = m_env.bindCapi(&bindError);
    if (!m_capi) {
        Trace().StateTrace(2, "CAPI2032.DLL: %s", bindError.text.c_str());
        // Reported through the return value alone, without a box, unlike a library that could not
        // be loaded.
        if (bindError.kind == platform::capi::BindError::FunctionMissing)
            return -1;
        ErrorBox(kCapiNotLoaded, "CAPI2032.DLL");
        return 0;
    }
    Trace().StateTrace(6, "CAPI2032.DLL: every function bound");

    if (m_capi->isInstalled() != 0) {
        ErrorBox(kCapiNotInstalled);
        return 0;
    }
    m_capi->getManufacturer(0, &m_manufacturer);
    m_capi->getVersion(0, &m_version);
    m_capi->getSerialNumber(0, &m_serialNumber);
    Trace().StateTrace(6, "Manufacturer: %s", m_manufacturer.c_str());
    Trace().StateTrace(6, "Version: CAPI %u.%u, manufacturer %u.%u", m_version.capiMajor, m_version.capiMinor,
                       m_version.manufacturerMajor, m_version.manufacturerMinor);
    Trace().StateTrace(6, "Serial number: %s", m_serialNumber.c_str());

    // Has to run before the registration, which needs the channel total, and before InitListen,
    // which loops over the controllers found here.
    ReadProfiles();

    // The message buffer size ((channels + 1) x 1024) is the library's own choice here.
    unsigned applId = 0;
    const unsigned registered =
        m_capi->registerApplication(unsigned(m_totalBChannels), kDataBlocks, kDataBlockSize, &applId);
    if (registered != 0) {
        ErrorBox(registered);
        return 0;
    }
    m_applId = applId;
    Trace().StateTrace(5, "CAPI_REGISTER: ApplID 0x%4.4X", m_applId);
    // The thread is given this descriptor, and TakeWaitingMessage polls the same one before it
    // fetches a message.
    m_descriptor = m_capi->messageDescriptor(m_applId);

    m_thread = std::make_unique<CCapiThread>(statview::SharedMessages().capiTrigger, m_descriptor);
    if (!m_thread->Created()) {
        m_thread.reset();
        ErrorBox(kNoThread);
        return 0;
    }

    InitListen(kCipMaskDigital);

    // The count is tested first because back() on an empty vector is undefined.
    if (m_controllers > 0 && (m_globalOptions.back() & kSupplementaryServices)) {
        std::uint8_t listen[] = {0x07, 0x01, 0x00, 0x04, 0xFF, 0xFF, 0xFF, 0xFF};
        FacilityRequest(1, 3, listen);
    }

    m_window = std::make_unique<Window>(*this, parent);
    // The thread can start only now, as it needs the handle of the window it triggers. If that
    // fails, the thread goes before the window.
    if (m_window->handle() == 0 || !m_thread->Start(m_window->handle())) {
        m_thread.reset();
        m_window.reset();
        return 0;
    }
    return 1;
}

unsigned CIsdnportWnd::InitListen(std::uint32_t cipMask)
{
    for (int i = 0; i < m_controllers; ++i) {
        std::uint32_t controller = std::uint32_t(i + 1);
        // External equipment is addressed by setting bit 7 of the controller number, so controller
        // 1 becomes 0x81. This is why the number itself must fit in 7 bits.
        if (m_capi->getProfile(controller, m_profile) == 0 && (U32At(m_profile + 4) & kExternalEquipment))
            controller |= 0x80;
        const std::string msn = FindFreeMsn(i);
        const ListenRequest request{controller, cipMask == kCipMaskDigital ? kCipMaskDigital : kCipMaskAny, msn};
        const unsigned result = Put(CodeListenReq(Buffer(), std::uint16_t(m_applId), std::uint16_t(i + 1), request));
        // Stops at the first refusal; controllers handled before it keep listening.
        if (result != 0)
            return result;
        Trace().StateTrace(5, "Controller %d is listening", i + 1);
        Trace().StateTrace(5, "MSN: %s", msn.c_str());
    }
    return 0;
}

// Reads "MSN 1", "MSN 2" and so on until an entry is empty, so a gap hides the numbers after it.
// If "MSN 1" is the calling number of an existing connection, "MSN 2" is tried next; an empty
// result means that none is free.
std::string CIsdnportWnd::FindFreeMsn(int controller) const
{
    const std::string section = "Controller " + std::to_string(controller + 1);
    for (int n = 1;; ++n) {
        const std::string msn = ReadUserString(kSection, section, "MSN " + std::to_string(n));
        if (msn.empty())
            return {};
        const bool used = std::any_of(m_records.connections().begin(), m_records.connections().end(),
                                      [&](const auto &c) { return c->callingNumber == msn; });
        if (!used)
            return msn;
    }
}

int CIsdnportWnd::FreeBChannels(int controller) const
{
    // Also covers the time before ReadProfiles has filled the vector: the answer is then 0.
    if (controller < 0 || controller >= int(m_freeBChannels.size()))
        return 0;
    return m_freeBChannels[std::size_t(controller)];
}

Hwnd CIsdnportWnd::WindowHandle() const
{
    return m_window ? m_window->handle() : 0;
}

bool CIsdnportWnd::TakeWaitingMessage()
{
    if (!m_capi || m_applId == 0)
        return false;
    // A timeout of 0 makes this a mere look at the descriptor. Without one the test is skipped and
    // getMessage alone decides.
    if (m_descriptor >= 0) {
        pollfd ready{m_descriptor, POLLIN, 0};
        if (poll(&ready, 1, 0) <= 0 || !(ready.revents & POLLIN))
            return false;
    }
    platform::capi::Message message;
    if (m_capi->getMessage(m_applId, &message) != 0)
        return false;
    // True means that one message was dispatched, so callers can loop until false. The dispatch
    // may remove connections, and pointers to records must be looked up again afterwards.
    Dispatch(message);
    return true;
}

void CIsdnportWnd::OnCapiNotify()
{
    if (m_applId == 0)
        return;
    // Bounded, so a driver that keeps sending cannot hold the window; the next
    // trigger takes the rest.
    for (int i = 0; i < kMaxMessagesPerWake && TakeWaitingMessage(); ++i) {
    }
}

// Ends the connections one after another and handles incoming messages itself while it waits, so
// it does not depend on window triggers.
void CIsdnportWnd::CloseConnections()
{
    // Ids are copied first because the messages handled below can change the list of records.
    std::vector<ConnectionId> ids;
    for (const auto &c : m_records.connections())
        ids.push_back(c->id);
    for (ConnectionId id : ids) {
        Connection *c = m_records.connection(id);
        if (!c)
            continue;
        // A connection that holds a channel is disconnected and one still ringing is rejected; in
        // other states nothing is sent and the loop just waits for the record to go.
        if (c->holdsChannel())
            DisConnect(id);
        else if (c->has(connection_state::Incoming))
            AnswerConnect(id, 2, 0, 0, nullptr, 2);
        const std::int64_t start = Clock().monotonicMs();
        while (m_records.connection(id)) {
            // The time left shrinks with each round: 1200 ms after the start it is 3800, so a
            // stream of unrelated messages cannot extend the wait.
            const std::int64_t left = kCloseWaitMs - (Clock().monotonicMs() - start);
            if (left <= 0 || !m_capi || m_applId == 0) {
                Trace().StateTrace(2, "time out for closing Connection 0x%8.8X", static_cast<unsigned>(id));
                // Deleting the record by hand lets the teardown go on without the confirmation.
                if (Connection *stale = m_records.connection(id))
                    DeleteConnection(*stale);
                break;
            }
            // Drains what has arrived but stops once this record is gone; a failed wait simply
            // leads back to the time check.
            if (m_capi->waitForMessage(m_applId, int(left)) == 0)
                while (TakeWaitingMessage() && m_records.connection(id)) {
                }
        }
    }
}

// The order counts: connections need CAPI to close, the thread must end before the application id
// it watches is released, and the release goes through m_capi, which is dropped afterwards. The
// window goes last, after the thread that triggers it.
CIsdnportWnd::~CIsdnportWnd()
{
    CloseConnections();
    if (m_thread)
        m_thread->DestroyThread();
    m_thread.reset();
    if (m_applId != 0 && m_capi) {
        m_capi->release(m_applId);
        m_freeBChannels.clear();
        m_applId = 0;
    }
    m_capi.reset();
    m_resources.reset();
    m_window.reset();
}

// Accepts interface id 1 alone. The object comes with one reference for the caller and is not
// usable for calls until Construct has succeeded.
extern "C" remote::CIsdnportWnd *QueryInterface(std::uint32_t id)
{
    if (id != 1)
        return nullptr;
    return new CIsdnportWnd();
}

} // namespace remote::isdnport
