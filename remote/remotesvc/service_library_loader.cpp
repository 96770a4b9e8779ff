/*
 * Turns the numbered registry values into a list of opened service libraries and takes that list
 * down again. InitServices() reads one name after another, loads the file from the program folder,
 * binds its exports and calls its open function. Only a library that passes each step enters the
 * list; one that fails is dropped, which unloads it, and the next is tried. DeinitServices() must
 * run while the port and lists handed over at opening still exist.
 */
#include "remote/remotesvc/service_library_loader.h"

#include "platform/folders.h"
#include "platform/library.h"
#include "platform/registry.h"
#include "remote/statview/state_trace.h"
#include "ui/prompter.h"

#include <cstdio>
#include <vector>

namespace remotesvc {
namespace {

constexpr const char *kServicesKey = "Software\\Dravo\\Marvik\\Services";

// A library bound by its exports; unloaded with the object.
class LoadedServiceLibrary final : public ServiceLibrary {
public:
    // Takes over the loaded module. Bind() must succeed before another call is made through the
    // object, since the function pointers are null until then.
    LoadedServiceLibrary(std::string name, std::unique_ptr<platform::Library> module)
        : m_name(std::move(name)), m_module(std::move(module))
    {
    }
    // The function pointers lead into the module, so they are dead from here on. Close() is not
    // called here; whoever drops an opened library must have closed it first.
    ~LoadedServiceLibrary() override { m_module->unload(); }

    // The five required exports (and the optional one); false when one is missing.
    bool Bind(statview::StateTracer &trace)
    {
        // Optional: it is missing from the table of required exports below, and
        // CheckCallAcceptance() copes with null.
        m_checkEx = m_module->function<remote::ServiceLibraryCheckCallAcceptanceEx>(remote::kServiceLibraryCheckCallAcceptanceEx);
        m_open = m_module->function<remote::ServiceLibraryOpen>(remote::kServiceLibraryOpen);
        m_close = m_module->function<remote::ServiceLibraryClose>(remote::kServiceLibraryClose);
        m_check = m_module->function<remote::ServiceLibraryCheckCallAcceptance>(remote::kServiceLibraryCheckCallAcceptance);
        m_accept = m_module->function<remote::ServiceLibraryAcceptCall>(remote::kServiceLibraryAcceptCall);
        m_numbers = m_module->function<remote::ServiceLibraryCheckInCallNumbers>(remote::kServiceLibraryCheckInCallNumbers);
        const std::pair<const char *, bool> required[] = {
            {remote::kServiceLibraryOpen, m_open != nullptr},
            {remote::kServiceLibraryClose, m_close != nullptr},
            {remote::kServiceLibraryCheckCallAcceptance, m_check != nullptr},
            {remote::kServiceLibraryAcceptCall, m_accept != nullptr},
            {remote::kServiceLibraryCheckInCallNumbers, m_numbers != nullptr}};
        // Stops at the first missing export, so the trace names just that one.
        for (const auto &[name, present] : required) {
            if (!present) {
                trace.StateTrace(1, "%s: function %s not found", m_name.c_str(), name);
                return false;
            }
        }
        return true;
    }

    const std::string &Name() const override { return m_name; }
    int Open(platform::Handle manager, remote::CIsdnportWnd *port, remote::ServiceList *services,
             remote::StateList *states) override
    {
        return m_open(manager, port, services, states);
    }
    void Close() override { m_close(); }
    int CheckCallAcceptance(remote::OfferList *offers, const char *calledNumber, const char *callingNumber,
                            const std::uint8_t *callingSubaddress, std::uint32_t serviceCode) override
    {
        // The extended form needs both the export and a subaddress; in the other cases the plain
        // form is asked and the subaddress is not passed on.
        if (m_checkEx && callingSubaddress)
            return m_checkEx(offers, calledNumber, callingNumber, callingSubaddress, serviceCode);
        return m_check(offers, calledNumber, callingNumber, serviceCode);
    }
    void AcceptCall(remote::ConnectionId connection, remote::DataPipeId pipe, std::uint32_t serviceCode) override
    {
        m_accept(connection, pipe, serviceCode);
    }
    void CheckInCallNumbers(const std::string &list) override
    {
        // The length goes along with the pointer and does not count a terminating zero.
        m_numbers(list.data(), static_cast<std::uint32_t>(list.size()));
    }

private:
    std::string m_name;
    std::unique_ptr<platform::Library> m_module;
    remote::ServiceLibraryOpen m_open = nullptr;
    remote::ServiceLibraryClose m_close = nullptr;
    remote::ServiceLibraryCheckCallAcceptance m_check = nullptr;
    remote::ServiceLibraryCheckCallAcceptanceEx m_checkEx = nullptr;
    remote::ServiceLibraryAcceptCall m_accept = nullptr;
    remote::ServiceLibraryCheckInCallNumbers m_numbers = nullptr;
};

// Puts the name in place of the first "%s" by plain text search. The format comes from a resource,
// so it is not handed to printf, where other percent signs would be read as arguments. "Cannot
// open %s!" with "a.dll" gives "Cannot open a.dll!"; a format without "%s" is returned unchanged.
std::string Formatted(const std::string &format, const std::string &name)
{
    std::string text;
    const auto at = format.find("%s");
    if (at == std::string::npos)
        return format;
    return format.substr(0, at) + name + format.substr(at + 2);
}

} // namespace

// For n = 1 the value read is "Service Library 1". Missing and empty look the same to the caller,
// and both end the loop in InitServices().
std::optional<std::string> ReadServiceLibraryValue(int n)
{
    using platform::RegistryRoot;
    if (!platform::registry::keyExists(RegistryRoot::LocalMachine, kServicesKey))
        platform::registry::createKey(RegistryRoot::LocalMachine, kServicesKey);
    auto value = platform::registry::readString(RegistryRoot::LocalMachine, kServicesKey,
                                                "Service Library " + std::to_string(n));
    if (!value || value->empty())
        return std::nullopt;
    return value;
}

ServiceLibraries InitServices(const ServiceLibrarySetUp &setUp, statview::StateTracer &trace,
                              const std::function<std::optional<std::string>(int)> &readValue)
{
    ServiceLibraries libraries;
    const auto folder = setUp.folder.empty() ? platform::programFolder() : setUp.folder;
    // Numbers must run without a gap: with values 1, 2 and 4, reading stops at 3 and the fourth is
    // not seen. An entry that is skipped because it fails does not stop the loop.
    for (int n = 1;; ++n) {
        const auto name = readValue(n);
        if (!name)
            break;
        trace.StateTrace(2, "Service Library %d: %s", n, name->c_str());
        // Only names from the program folder: a folder in the value is not followed.
        if (name->find_first_of("/\\") != std::string::npos) {
            trace.StateTrace(1, "Service Library %d: %s is not a file name, skipped", n, name->c_str());
            continue;
        }
        const auto file = platform::canonicalLibraryName(*name, platform::LibraryRole::ServiceLibrary);
        auto module = std::make_unique<platform::Library>();
        // An empty canonical name is refused before loading, since folder / "" would name the
        // folder itself.
        if (file.empty() || !module->loadPath(folder / file)) {
            trace.StateTrace(2, "%s: %s", name->c_str(), module->lastError().c_str());
            continue;
        }
        // The object keeps the name as configured, not the canonical file name, so traces match
        // the registry.
        auto library = std::make_unique<LoadedServiceLibrary>(*name, std::move(module));
        if (!library->Bind(trace))
            continue;
        // Zero means opened. On failure the object goes out of scope and unloads the module
        // without Close(), because nothing was opened.
        if (library->Open(setUp.manager, setUp.port, setUp.services, setUp.states) != 0) {
            if (setUp.prompter)
                setUp.prompter->Ask(Formatted(setUp.openFailedFormat, *name), ui::Buttons::Ok, ui::Severity::Error);
            continue;
        }
        libraries.push_back(std::move(library));
    }
    return libraries;
}

void DeinitServices(ServiceLibraries &libraries)
{
    // Each library is closed before the first is unloaded, so code of the others is still present
    // during a Close(). The emptied list makes a second call harmless.
    for (auto &library : libraries)
        library->Close();
    libraries.clear();
}

} // namespace remotesvc
