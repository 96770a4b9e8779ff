#pragma once
// The configuration program's application context: edition and capabilities, texts,
// profile values, the three configurations and the recent files. The program makes
// one at start; tests build one per case with their own edition and folders.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "config/app/command_line.h"
#include "config/app/profile_settings.h"
#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "platform/strings.h"

class QFont;
namespace protocol {
class CLayerPP_SvcX;
}
class QPaintDevice;
class QWidget;

class CK97nApp {
public:
    static constexpr int kRecentFiles = 4;
    // The access code that shows the display-text import in the phone-book edition;
    // the profile value "Dialog" "AccessCode" replaces it.
    static constexpr int kDefaultAccessCode = 0x06290382;

    // Reads the edition from `sources` and the profile of that edition.
    CK97nApp(const EditionSources &sources, const CommandLine &commandLine);
    ~CK97nApp(); // writes the profile values back
    CK97nApp(const CK97nApp &) = delete;
    CK97nApp &operator=(const CK97nApp &) = delete;

    EditionContext &Context() { return m_context; }
    const EditionSettings &Edition() const { return m_context.edition; }
    const platform::StringTable &Texts() const { return m_texts; }
    platform::AppProfile &Profile() { return m_profile; }
    ProfileSettings &Settings() { return m_settings; }

    CData_All &DataDoc() { return *m_pDataDoc; }
    CData_All &DataSaved() { return *m_pDataSaved; }
    CData_All &DataTrans() { return *m_pDataTrans; }

    bool m_fDau = false;
    bool m_fDef = false;
    bool m_fSvcPresent = false;
    QWidget *m_pWndTransLock = nullptr; // the window of a running transfer
    // The program's service layer, made and released by the main window; null without one.
    protocol::CLayerPP_SvcX *m_pLayerSvc = nullptr;

    // Reloads the edition settings and the capabilities of a PABX type (0: default).
    void DerivatLoad(int pabxType);
    // The phone-book edition hides the display-text import unless DispImp holds the code.
    bool ShowsDisplayImport() const;

    // The program folder with a closing '/' into `buffer`; false and "" when it and
    // its end do not fit `size`.
    static bool GetProgramDir(char *buffer, std::size_t size);
    std::string GetDocTypeName() const;
    std::string ApplicationName() const { return m_texts.text(57344); }

    // Recent documents, newest first, at most four.
    const std::vector<std::string> &RecentFiles() const { return m_recent; }
    void AddRecentFile(const std::string &path);

    // Fonts in tenths of a point for a device (the screen when none).
    static bool CreateFontPoint(QFont *font, int tenths, const std::string &face, const QPaintDevice *device);
    // The 6-point printout font, the first installed of the classic faces.
    static bool CreateFontPrint(QFont *font, const QPaintDevice *device);

private:
    platform::AppProfile LoadEditionProfile();
    void LoadRecentFiles();

    EditionSources m_sources;
    EditionContext m_context;
    ScopedEditionContext m_scope{m_context};
    platform::StringTable m_texts;
    platform::AppProfile m_profile;
    ProfileSettings m_settings;
    std::unique_ptr<CData_All> m_pDataDoc;
    std::unique_ptr<CData_All> m_pDataSaved;
    std::unique_ptr<CData_All> m_pDataTrans;
    std::vector<std::string> m_recent;
};
