#pragma once
// CTarifloadApp: Tarifload's start. It names the edition after the program file, finds the
// resource library and Isdnport through the machine-wide settings, refuses a second instance,
// reads the feature word and keeps the program's settings and its recent files. The Qt shell
// and tests drive it through the same calls; nothing here shows a window.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app_profile.h"
#include "platform/library.h"
#include "platform/strings.h"
#include "remote/include/isdnport_interface.h"

namespace lcr {

// The name the program takes from its file's name: "ZynLcr" and "K120Lcr" (any case) are
// editions of their own, any other name stays.
std::string EditionName(const std::filesystem::path &programFile);

// The fixed message when no texts can be had yet.
inline constexpr const char *kResourceLibraryError = "Error loading resource library!";
inline constexpr const char *kDefaultResourceLibrary = "Tlangde.dll";
inline constexpr const char *kMaker = "Dravo";

// Text ids of the shell.
enum ShellText : unsigned {
    kTextDocTemplate = 128,
    kTextFeatureWord = 2002,
};

class CTarifloadApp {
public:
    struct Setup {
        std::filesystem::path programFile;       // the running program (/proc/self/exe)
        // Finds another instance's window by a part of its title; it is raised, and true.
        std::function<bool(const std::string &titlePart)> raiseOtherInstance;
        // Loads Isdnport; none: from the program folder by its role name.
        std::function<bool(platform::Library &)> isdnportLoader;
    };

    explicit CTarifloadApp(Setup setup);
    ~CTarifloadApp();
    CTarifloadApp(const CTarifloadApp &) = delete;
    CTarifloadApp &operator=(const CTarifloadApp &) = delete;

    enum class Start { Run, NoResources, OtherInstance };
    // Steps 1 to 8 of the start; the frame, the document and the command line follow.
    Start InitInstance();

    // "Software\Dravo\<application>\<section>" of the machine.
    std::string LM_GetProfileString(const std::string &section, const std::string &entry,
                                    const char *defaultValue = nullptr) const;
    // 0 written, 1 failed.
    int LM_WriteProfileString(const std::string &section, const std::string &entry, const std::string &text) const;

    const std::string &ApplicationName() const { return m_applicationName; }
    const std::filesystem::path &ProgramFolder() const { return m_strProgramFolder; }
    const platform::StringTable &Texts() const { return m_texts; }
    std::uint32_t Features() const { return m_dwFeatures; }
    platform::AppProfile Profile() const { return platform::AppProfile::inRegistry(kMaker, m_applicationName); }
    // The document template's title: string 128 up to its first line feed.
    std::string TemplateTitle() const;
    // Isdnport's object for the ISDN download (count 1, released by the caller), or null.
    remote::CIsdnportWnd *QueryIsdnport() const;
    bool HasIsdnport() const { return m_pfnQueryInterface != nullptr; }

    // The four most recent documents, newest first.
    static constexpr std::size_t kRecentFiles = 4;
    const std::vector<std::string> &RecentFiles() const { return m_recent; }
    void AddRecentFile(const std::string &path);

private:
    void LoadRecentFiles();

    Setup m_setup;
    std::filesystem::path m_strProgramFolder;
    std::string m_applicationName;
    platform::StringTable m_texts;
    std::uint32_t m_dwFeatures = 0;
    platform::Library m_hIsdnport;
    remote::IsdnportQueryInterface m_pfnQueryInterface = nullptr;
    std::vector<std::string> m_recent;
};

} // namespace lcr
