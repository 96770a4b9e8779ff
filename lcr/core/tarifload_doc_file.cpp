// The document file: Serialize and the open and save around it.
#include <algorithm>
#include <memory>

#include "lcr/core/lcr_trace.h"
#include "lcr/core/tarifload_doc.h"
#include "lcr/core/tlangde_texts.h"
#include "platform/files.h"
#include "ui/prompter.h"

namespace lcr {

namespace {

// A document of many exception numbers stays far below this.
constexpr std::uint64_t kMaxDocumentSize = 64u << 20;

} // namespace

// Takes a copy of the settings, the provider list and the exception numbers. The table image, the
// custom providers, the server number, the extern prefix and the MSN are not put into it, so a
// save does not carry them.
DocumentFile CTarifloadDoc::MakeDocumentFile() const {
    DocumentFile file;
    file.flags1 = (m_bLcrEnabled ? DocumentFile::kLcrEnabled : 0) | (m_bLcrMode2 ? DocumentFile::kLcrMode2 : 0) |
                  (m_bPabxDownload ? DocumentFile::kPabxDownload : 0);
    file.lcrMode = std::uint16_t(m_nLcrMode);
    file.totalDepth = std::uint16_t(m_nTotalFallbackDepth);
    file.carrierDepth = std::uint16_t(m_nCarrierFallbackDepth);
    file.schedule = m_dtSchedule;
    file.reported = m_dtReported;
    file.avgMinutes = m_wAvgConnMinutes;
    file.avgSeconds = m_wAvgConnSeconds;
    file.carrierPrefix = m_strCarrierPrefix;
    file.fallbackMode = std::uint16_t(m_nFallbackMode);
    file.baseMode = std::uint16_t(m_nBaseMode);
    file.baseMode2 = std::uint16_t(m_nBaseMode2);
    file.flags2 = (m_bBaseOption1 ? DocumentFile::kBaseOption1 : 0) | (m_bBaseOption2 ? DocumentFile::kBaseOption2 : 0) |
                  (m_bRmaEnabled ? DocumentFile::kRmaEnabled : 0);
    file.providers = m_pProviderList;
    // Walked from the root, so the numbers are stored in chain order; loading appends them one by
    // one and gets the same order back.
    for (const CChainString *e = m_pExceptNumbers; e; e = e->m_pNext)
        file.exceptions.push_back(e->m_strText);
    file.rma = {m_strRma1, m_strRma2, m_strRma3};
    return file;
}

void CTarifloadDoc::ApplyDocumentFile(const DocumentFile &file) {
    // Values are held to the ranges the pages and the PABX work with.
    m_bLcrEnabled = file.flags1 & DocumentFile::kLcrEnabled;
    m_bLcrMode2 = file.flags1 & DocumentFile::kLcrMode2;
    m_bPabxDownload = file.flags1 & DocumentFile::kPabxDownload;
    // A number outside its range is moved to the nearest end, not refused: a mode of 7 becomes 2,
    // a carrier depth of 0 becomes 1 and one of 9 becomes 4.
    m_nLcrMode = std::min<int>(file.lcrMode, 2);
    m_nTotalFallbackDepth = std::min<int>(file.totalDepth, 10);
    m_nCarrierFallbackDepth = std::clamp<int>(file.carrierDepth, 1, 4);
    m_dtSchedule = file.schedule;
    m_dtReported = file.reported;
    m_wAvgConnMinutes = file.avgMinutes;
    m_wAvgConnSeconds = file.avgSeconds;
    m_strCarrierPrefix = file.carrierPrefix;
    m_nFallbackMode = std::min<int>(file.fallbackMode, 2);
    // A file without providers leaves the present list as it is.
    if (!file.providers.empty())
        OnNewProviderList(file.providers.data(), int(file.providers.size()));

    // DestroyChain also sets the root to null, so the first number linked below becomes the new
    // root.
    DestroyChain(m_pExceptNumbers);
    for (const std::string &number : file.exceptions) {
        // The element is owned here until its text is copied, and is handed to the chain only
        // then.
        auto element = std::make_unique<CChainString>();
        element->m_strText = number;
        element.release()->Link(m_pExceptNumbers);
    }

    m_nBaseMode = std::min<int>(file.baseMode, 1);
    m_nBaseMode2 = std::min<int>(file.baseMode2, 1);
    m_bBaseOption1 = file.flags2 & DocumentFile::kBaseOption1;
    m_bBaseOption2 = file.flags2 & DocumentFile::kBaseOption2;
    m_bRmaEnabled = file.flags2 & DocumentFile::kRmaEnabled;
    m_strRma1 = file.rma[0];
    m_strRma2 = file.rma[1];
    m_strRma3 = file.rma[2];
    m_lCurrentItem = -1;
}

// Works on ar.bytes alone; reading and writing the file is left to OnOpenDocument and
// OnSaveDocument. It returns nothing, so a failed load is reported through ar.refused.
void CTarifloadDoc::Serialize(DocArchive &ar) {
    Trace(1, "CTarifloadDoc::Serialize");
    Host().FocusMainWindow();
    Trace(2, "file " + ar.fileName);
    if (ar.storing) {
        ar.bytes = EncodeDocumentFile(MakeDocumentFile());
        return;
    }
    // Read whole before anything changes: a damaged file leaves the document as it was.
    const std::optional<DocumentFile> file = DecodeDocumentFile(ar.bytes);
    // The user is told here, which is why OnOpenDocument returns false for a refused archive
    // without a message of its own.
    if (!file) {
        ar.refused = true;
        Tell(kTextNotADocument);
        return;
    }
    ApplyDocumentFile(*file);
    Host().UpdateAllViews();
}

// Fails in two ways: the file cannot be read, which is told here, or its contents are no document,
// which Serialize tells. In both cases the members and the modified flag stay as they were.
bool CTarifloadDoc::OnOpenDocument(const std::filesystem::path &path) {
    Trace(1, "CTarifloadDoc::OnOpenDocument");
    platform::FileContents contents = platform::readWholeFile(path, kMaxDocumentSize);
    if (!contents.ok()) {
        Trace(2, contents.error);
        if (m_environment.prompter)
            m_environment.prompter->Tell("Die Datei " + path.string() + " konnte nicht geöffnet werden.",
                                         ui::Severity::Error, m_environment.applicationName);
        return false;
    }
    DocArchive ar{false, path.string(), std::move(contents.bytes)};
    Serialize(ar);
    if (ar.refused)
        return false;
    // Cleared after the load, when the members match the file again.
    m_bModified = false;
    return true;
}

// The bytes are complete in memory before the file is touched. If writing fails, the modified flag
// is left alone, so unsaved changes are still reported by IsModified.
bool CTarifloadDoc::OnSaveDocument(const std::filesystem::path &path) {
    Trace(1, "CTarifloadDoc::OnSaveDocument");
    DocArchive ar{true, path.string(), {}};
    Serialize(ar);
    std::string error;
    if (!platform::saveFileAtomically(path, ar.bytes, &error)) {
        Trace(2, error);
        if (m_environment.prompter)
            m_environment.prompter->Tell("Die Datei " + path.string() + " konnte nicht gespeichert werden.",
                                         ui::Severity::Error, m_environment.applicationName);
        return false;
    }
    m_bModified = false;
    return true;
}

} // namespace lcr
