/*
 * Builds and holds the state the configuration program shares: edition, texts, profile settings,
 * three configurations and recent files. Construction loads the edition first, because the
 * profile's place, the document string and the minimum window size depend on it. The destructor
 * writes the settings back, so changes made through Settings() last until the next run.
 */
#include "config/app/ck97n_app.h"

#include "platform/recent_files.h"

#include <QFont>
#include <QStringList>

#include <algorithm>
#include <cstring>

#include "config/app/document_string.h"
#include "config/app/pabxcfg_strings.h"
#include "data/trace.h"
#include "platform/folders.h"
#include "ui/fonts.h"

namespace {
constexpr const char *kRecentSection = "Recent File List";
}

// LoadEditionProfile runs inside the initializer list and uses m_sources, m_context and m_texts.
// These must stay declared before m_profile in the class, since members are initialized in
// declaration order.
CK97nApp::CK97nApp(const EditionSources &sources, const CommandLine &commandLine)
    : m_sources(sources), m_texts(PabxcfgStrings()), m_profile(LoadEditionProfile()) {
    // Text 120 from the general table is replaced by the edition's own document string, which is
    // known only now that the edition is loaded.
    const platform::StringResource documentString[] = {{120, DocumentString(m_context.edition)}};
    m_texts.overlay(documentString);
    m_settings = ProfileSettingsGet(m_profile, m_context.edition.m_iMinDX, m_context.edition.m_iMinDY);
    m_fDau = commandLine.dau;
    m_fDef = commandLine.def;
    m_pDataDoc = std::make_unique<CData_All>();
    m_pDataSaved = std::make_unique<CData_All>();
    m_pDataTrans = std::make_unique<CData_All>();
    LoadRecentFiles();
}

CK97nApp::~CK97nApp() { ProfileSettingsSet(m_profile, m_settings); }

platform::AppProfile CK97nApp::LoadEditionProfile() {
    DerivatLoad(0);
    return EditionProfile(m_context.edition, ApplicationName());
}

void CK97nApp::DerivatLoad(int pabxType) {
    m_context.DerivatLoad(m_sources);
    m_context.DerivatToProperties(pabxType);
}

bool CK97nApp::ShowsDisplayImport() const {
    if (!m_context.edition.m_fEditionDialName)
        return true;
    // DispImp defaults to 0, which differs from the default code, so with neither value in the
    // profile the phone-book edition hides the import.
    int code = m_profile.getInt("Dialog", "AccessCode", kDefaultAccessCode);
    return m_settings.m_iDispImp == code;
}

bool CK97nApp::GetProgramDir(char *buffer, std::size_t size) {
    // Without a usable buffer nothing is written, not even the empty string.
    if (!buffer || size == 0)
        return false;
    std::string dir = platform::programFolder().string();
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    if (dir.size() + 1 >= size) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, dir.c_str(), dir.size() + 1);
    return true;
}

// Returns the text between the first and second newline. For "\nNeu\nTelefonbuch..." the newlines
// are at 0 and 4, so three characters, "Neu", come back. Without a newline the result is empty;
// with just one it is the rest of the text.
std::string CK97nApp::GetDocTypeName() const {
    std::string text = m_texts.text(120);
    std::size_t first = text.find('\n');
    if (first == std::string::npos)
        return {};
    std::size_t second = text.find('\n', first + 1);
    return text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

void CK97nApp::LoadRecentFiles() { m_recent = platform::readRecentFiles(m_profile, kRecentFiles); }

void CK97nApp::AddRecentFile(const std::string &path) {
    platform::putRecentFileFirst(m_recent, path, kRecentFiles);
    platform::writeRecentFiles(m_profile, m_recent, kRecentFiles);
}

bool CK97nApp::CreateFontPoint(QFont *font, int tenths, const std::string &face, const QPaintDevice *device) {
    return ui::CreateFontFromPoints(font, tenths, QString::fromStdString(face), device) != 0;
}

bool CK97nApp::CreateFontPrint(QFont *font, const QPaintDevice *device) {
    if (!font)
        return false;
    const QStringList faces{"Courier New", "Courier", "Arial", "MS Sans Serif", "MS Serif"};
    return ui::CreateFontFromFaces(font, 60, faces, device) != 0;
}
