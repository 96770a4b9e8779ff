/*
 * Creates, opens and saves the configuration document held by the application. Two copies are kept
 * there, DataDoc for editing and DataSaved as last stored, and the document counts as modified
 * when they differ. The file name MoveFile works with is shared state of CData, so it is set
 * before each transfer, and opening and saving put it back on failure. Opening reads into a local
 * object, so a failed file leaves the current document alone.
 */
#include "config/doc/ck97n_doc.h"

#include <filesystem>

#include "config/app/ck97n_app.h"
#include "data/records/ports.h"
#include "data/trace.h"
#include "platform/folders.h"
#include "ui/prompter.h"

namespace {

std::string FileTitle(const std::string &path) { return std::filesystem::path(path).filename().string(); }

} // namespace

void CK97nDoc::LoadDefaultFile(CData_All &data, const char *name) {
    std::filesystem::path file = platform::findDataFile(name);
    if (file.empty())
        return;
    CData::SetFileName(file.string());
    // A missing or damaged default file leaves the factory state.
    data.MoveFile(0, 0);
}

bool CK97nDoc::OnNewDocument() {
    data::Trace("Doc", "OnNewDocument()");
    m_app.DerivatLoad(0);
    CData_All local;
    if (m_app.Edition().m_fEditionLcr)
        LoadDefaultFile(local, "Default.lcr");
    if (m_app.Edition().m_fEditionCfg && m_app.m_fDef)
        LoadDefaultFile(local, "Tkkonfig.def");
    // Dropped so that the default file just read is not taken as the document's own file.
    CData::SetFileName("");
    m_app.DataDoc() = local;
    m_app.DataSaved() = local;
    m_path.clear();
    m_title = m_app.GetDocTypeName();
    m_error.clear();
    return true;
}

bool CK97nDoc::OnOpenDocument(const std::string &path) {
    data::Trace("Doc", "OnOpenDocument(" + path + ")");
    // With the error code, a path that cannot be queried gives false instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        m_error = "Die Datei " + path + " wurde nicht gefunden.";
        return false;
    }
    std::string previousFile = m_path;
    // A copy, as the context is reloaded below before it is known whether the file can be read.
    EditionContext previousContext = m_app.Context();
    m_app.DerivatLoad(0);
    CData_All loaded;
    CData::SetFileName(path);
    const CData_All::FileResult read = loaded.MoveFile(0, 0);
    // A file without any of the document's sections (a renamed text, an empty file) would
    // otherwise open as a factory configuration and be saved over on the next save.
    const bool isDocument = read != CData_All::FileResult::Done || !CData::DocumentFile().MissedEverySection();
    if (read != CData_All::FileResult::Done || !isDocument) {
        m_error = isDocument ? "Die Datei " + path + " konnte nicht gelesen werden."
                             : "Die Datei " + path + " ist kein Konfigurationsdokument dieses Programms.";
        CData::SetFileName(previousFile);
        m_app.Context() = previousContext;
        return false;
    }
    // The PABX type is known only after reading, so the edition is loaded a second time, before
    // Validate.
    m_app.DerivatLoad(loaded.Modul().ePabxType);
    loaded.Validate();
    m_app.DataDoc() = loaded;
    m_app.DataSaved() = loaded;
    NowAt(path);
    return true;
}

void CK97nDoc::NowAt(const std::string &path) {
    m_path = path;
    m_title = FileTitle(path);
    m_error.clear();
    m_app.AddRecentFile(path);
}

bool CK97nDoc::OnSaveDocument(const std::string &path) {
    data::Trace("Doc", "OnSaveDocument(" + path + ")");
    // A page that refused its values has said why; an earlier failure's text must not follow.
    m_error.clear();
    // Takes over the open page's entries, so it has to precede the write.
    if (!SavePage())
        return false;
    CData::SetFileName(path);
    if (m_app.DataDoc().MoveFile(2, 0) != CData_All::FileResult::Done) {
        m_error = "Die Datei " + path + " konnte nicht gespeichert werden.";
        CData::SetFileName(m_path);
        return false;
    }
    // Only after a successful write; otherwise unsaved changes would count as stored.
    m_app.DataSaved() = m_app.DataDoc();
    NowAt(path);
    return true;
}

bool CK97nDoc::IsModified() { return !(m_app.DataDoc() == m_app.DataSaved()); }

bool CK97nDoc::SaveModified(ui::Prompter &prompter, const std::function<std::string()> &choosePath) {
    data::Trace("Doc", "SaveModified()");
    // Comes before the comparison, since entries still on the page would otherwise go unnoticed.
    if (!SavePage())
        return false;
    if (!IsModified())
        return true;
    // No returns true without saving, so the caller can go on; Cancel returns false.
    switch (prompter.Ask("Änderungen in " + m_title + " speichern?", ui::Buttons::YesNoCancel,
                         ui::Severity::Warning, m_app.ApplicationName())) {
    case ui::Answer::No: return true;
    case ui::Answer::Yes: break;
    default: return false;
    }
    std::string path = m_path.empty() ? choosePath() : m_path;
    // An empty path means none was chosen, and has the same result as Cancel.
    if (path.empty())
        return false;
    if (!OnSaveDocument(path)) {
        prompter.Tell(m_error, ui::Severity::Error, m_app.ApplicationName());
        return false;
    }
    return true;
}
