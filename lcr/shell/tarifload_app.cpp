/*
 * Starts the program in a fixed order: the program file's name gives the application name, that
 * name is part of the key for the machine-wide settings, and those settings name the resource
 * library and the Isdnport library. InitInstance fills the texts, the feature word, the recent
 * files and the Isdnport entry point, so it has to run before they are used. It returns early when
 * the texts cannot be loaded or another instance was raised.
 */
#include "lcr/shell/tarifload_app.h"

#include "platform/recent_files.h"

#include <algorithm>
#include <cctype>

#include "lcr/core/lcr_trace.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "remote/resources/resource_library.h"

namespace lcr {

namespace {

// The size check comes first because std::equal reads as many characters from b as a has. The
// casts keep bytes above 127 from reaching tolower as negative values.
bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The longest value the machine-wide reads give back.
constexpr std::size_t kMaxMachineValue = 259;

} // namespace

// The stem drops the last extension, so zynlcr.exe gives "Tarifdesk PABX", while Other.exe gives
// "Other" with its case kept.
std::string EditionName(const std::filesystem::path &programFile) {
    const std::string name = programFile.stem().string();
    if (SameLetters(name, "ZynLcr"))
        return "Tarifdesk PABX";
    if (SameLetters(name, "K120Lcr"))
        return "Tarifdesk PHONE";
    return name;
}

CTarifloadApp::CTarifloadApp(Setup setup) : m_setup(std::move(setup)) {}

CTarifloadApp::~CTarifloadApp() = default;

std::string CTarifloadApp::LM_GetProfileString(const std::string &section, const std::string &entry,
                                               const char *defaultValue) const {
    const std::string key = "Software\\" + std::string(kMaker) + "\\" + m_applicationName + "\\" + section;
    // The key is made on the way, as reading it for writing would; a machine folder that
    // cannot be written leaves the read as it is.
    platform::registry::createKey(platform::RegistryRoot::LocalMachine, key);
    auto value = platform::registry::readString(platform::RegistryRoot::LocalMachine, key, entry);
    // The default stands in only when the read yields no value; a null default becomes empty text.
    if (!value)
        return defaultValue ? defaultValue : "";
    // A stored text of 300 bytes comes back as its first 259.
    if (value->size() > kMaxMachineValue)
        value->resize(kMaxMachineValue);
    return *value;
}

int CTarifloadApp::LM_WriteProfileString(const std::string &section, const std::string &entry,
                                         const std::string &text) const {
    const std::string key = "Software\\" + std::string(kMaker) + "\\" + m_applicationName + "\\" + section;
    return platform::registry::write(platform::RegistryRoot::LocalMachine, key, entry,
                                     platform::RegistryValue::string(text))
               ? 0
               : 1;
}

// Without a line feed, find gives npos and substr returns the whole text.
std::string CTarifloadApp::TemplateTitle() const {
    const std::string text = m_texts.text(kTextDocTemplate);
    return text.substr(0, text.find('\n'));
}

CTarifloadApp::Start CTarifloadApp::InitInstance() {
    m_strProgramFolder = m_setup.programFile.parent_path();
    m_applicationName = EditionName(m_setup.programFile);
    SetTraceApplicationName(m_applicationName);
    Trace(1, "CTarifloadApp::InitInstance()");

    std::string library = LM_GetProfileString("Preferences", "Resource Library", "");
    if (library.empty()) {
        library = kDefaultResourceLibrary;
        // Written back so that the entry exists from then on. The result is ignored: a failed
        // write still lets this start go on with the default.
        LM_WriteProfileString("Preferences", "Resource Library", library);
    }
    Trace(2, "loading " + library);
    auto resources = remote::LoadResourceLibrary(library);
    if (!resources)
        return Start::NoResources;
    m_texts = resources->table;

    // Has to follow the loading of the texts, because the title searched for comes from them.
    if (m_setup.raiseOtherInstance && m_setup.raiseOtherInstance(TemplateTitle()))
        return Start::OtherInstance;

    // Isdnport is named by its role: any other value leaves the ISDN download off.
    const std::string location = LM_GetProfileString("CAPI control", "Location", "");
    Trace(2, "loading " + location);
    if (!location.empty() && platform::canonicalLibraryName(location) == "libisdnport.so") {
        // A loader from the setup replaces only the loading; the location must pass the name check
        // either way.
        const bool loaded = m_setup.isdnportLoader ? m_setup.isdnportLoader(m_hIsdnport) : m_hIsdnport.load(location);
        if (loaded)
            m_pfnQueryInterface = m_hIsdnport.function<remote::IsdnportQueryInterface>("QueryInterface");
    }

    LoadRecentFiles();
    m_dwFeatures = std::uint32_t(platform::atoiSaturated(m_texts.text(kTextFeatureWord)));
    return Start::Run;
}

remote::CIsdnportWnd *CTarifloadApp::QueryIsdnport() const {
    return m_pfnQueryInterface ? m_pfnQueryInterface(1) : nullptr;
}

void CTarifloadApp::LoadRecentFiles() { m_recent = platform::readRecentFiles(Profile(), kRecentFiles); }

void CTarifloadApp::AddRecentFile(const std::string &path) {
    platform::putRecentFileFirst(m_recent, path, kRecentFiles);
    platform::AppProfile profile = Profile();
    platform::writeRecentFiles(profile, m_recent, kRecentFiles);
}

} // namespace lcr
