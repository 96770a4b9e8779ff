// Loading and saving a whole configuration in the document file, by edition and file
// layout, and the display texts in a file of their own.

#include <cstdio>

#include "data/all/cdata_all.h"
#include "data/all/pass_helpers.h"
#include "data/cdata_lstmsn.h"
#include "data/edition_context.h"
#include "data/records/directories.h"
#include "data/records/global.h"
#include "data/records/lcr.h"
#include "data/records/number_records.h"
#include "data/records/ports.h"

namespace {

CData_All::FileResult OpenFailure(const CData_FileExRam &file)
{
    return file.LastError() == CData_FileExRam::Error::Missing ? CData_All::FileResult::Missing
                                                               : CData_All::FileResult::Unreadable;
}

// Opens the document file around a move; the move runs only when it opened.
template <class Move>
CData_All::FileResult WithDocument(int direction, Move move)
{
    // A file still open from an earlier use is closed first, so that the move works on a fresh
    // Open in the wanted mode.
    CData_FileExRam &file = CData::DocumentFile();
    if (file.IsOpen())
        file.Close();
    // Open's argument runs opposite to direction: 1 when loading, 0 when saving.
    if (!file.Open(direction == 0 ? 1 : 0))
        return direction == 0 ? OpenFailure(file) : CData_All::FileResult::SaveFailed;
    move(file);
    // A save counts as done only once Close has succeeded, so its result must not be dropped.
    if (!file.Close())
        return CData_All::FileResult::SaveFailed;
    return CData_All::FileResult::Done;
}

} // namespace

CData_All::FileResult CData_All::MoveFile(int direction, int version)
{
    Trace("MoveFile()");
    // The overload's return value is not used; the result comes from opening and closing the
    // document alone.
    return WithDocument(direction, [&](CData_FileExRam &file) { MoveFile(file, direction, version); });
}

int CData_All::MoveFile(CData_FileExRam &file, int direction, int version)
{
    // A part whose edition flag is off is neither read nor written: on a load its records stay as
    // they are in memory.
    const EditionSettings &edition = EditionContext::Current().edition;
    if (edition.m_fEditionCfg)
        MoveConfiguration(file, direction);
    if (edition.m_fEditionDialInd)
        MoveDialInd(file, direction, version);
    if (edition.m_fEditionLcr)
        MoveLcr(file, direction);
    if (edition.m_fEditionDialName)
        MoveDialName(file, direction);
    return 1;
}

// On a load the passes between the moves bring the next list in line with what was just read:
// modules before ports, ports before end points, end points before signals. Moving a list ahead of
// its pass would load it against the records of the previous configuration. A save goes through
// the same sequence without the passes.
void CData_All::MoveConfiguration(CData_FileExRam &file, int direction)
{
    const bool reading = direction == 0;
    int v = 0;
    // The layout is found by trying: if the global record reads as layout 1, v is 1 for the whole
    // configuration, otherwise 0. The record is then moved again with the chosen v. A save keeps v
    // at 0.
    if (reading && m_pGlobal->MoveFile(file, 0, 1))
        v = 1;
    m_pGlobal->MoveFile(file, direction, v);
    m_pModul->MoveFile(file, direction, v);
    if (reading) {
        // The capability table must follow the model just read before the ports are derived from
        // the modules.
        EditionContext::Current().DerivatToProperties(m_pModul->ePabxType);
        Update_ModulToPort();
    }
    m_pLstPort->MoveFile(file, direction, v);
    if (reading) {
        Update_PortToEndPoint();
        Update_MsnExtPp();
    }
    m_pLstEndPoint->MoveFile(file, direction, v);
    m_pLstEndPointInt->MoveFile(file, direction, v);
    if (reading)
        Update_EndPointToTfeSignal();
    m_pLstSignal->MoveFile(file, direction, v);
    if (reading)
        Update_AvaTeam();
    m_pLstTeam->MoveFile(file, direction, v);
    m_pLstTimerVariant->MoveFile(file, direction, v);
    m_pLstDialFilterDeny->MoveFile(file, direction, v);
    m_pLstDialFilterExcept->MoveFile(file, direction, v);
    m_pLstDialFilterEmergency->MoveFile(file, direction, v);
    if (reading)
        Update_DirectCall();
    m_pLstDirectCall->MoveFile(file, direction, v);
    if (reading)
        Validate();
}

void CData_All::MoveDialInd(CData_FileExRam &file, int direction, int version)
{
    m_pLstDialInd->MoveFile(file, direction, version);
    if (direction != 0)
        return;
    // The older layout is tried only when no entry has a number or a notice. A speed dial that is
    // really empty looks the same and takes this way too.
    bool anyText = false;
    all::ForEach<CData_DialInd>(*m_pLstDialInd, [&](CData_DialInd &entry) {
        anyText = anyText || !entry.sMsnExt.empty() || !entry.sNotice.empty();
    });
    if (anyText)
        return;
    // The older layout kept the speed dial as one list of numbers.
    CData_LstMsn numbers(kDialInd, 2);
    numbers.MoveFile(file, 0, 0);
    // Numbers go to the entries in id order: three numbers fill the first three entries, and the
    // rest stay empty.
    unsigned i = 0;
    all::ForEach<CData_DialInd>(*m_pLstDialInd, [&](CData_DialInd &entry) {
        if (i < numbers.GetCount())
            entry.sMsnExt = numbers.GetAt(i++);
    });
}

void CData_All::MoveLcr(CData_FileExRam &file, int direction)
{
    int version = 0;
    if (direction == 0) {
        // A throwaway carrier does the probing, so the real list is untouched until the layout is
        // known. Layout 1 is tried last and wins when both read; when neither does, 0 remains.
        CData_LcrCarrier probe(0);
        if (probe.MoveFile(file, 0, 2))
            version = 2;
        if (probe.MoveFile(file, 0, 1))
            version = 1;
    }
    m_pLcrGlobal->MoveFile(file, direction, version);
    m_pLstLcrCarrier->MoveFile(file, direction, version);
    m_pLstLcrExcept->MoveFile(file, direction, version);
}

void CData_All::MoveDialName(CData_FileExRam &file, int direction)
{
    int version = 0;
    if (direction == 0) {
        // The loop does not stop at a success, so the lowest layout that reads wins: if 3 and 1
        // both do, version is 1.
        for (int probeVersion : {4, 3, 2, 1}) {
            CData_DialName probe(0);
            if (probe.MoveFile(file, 0, probeVersion))
                version = probeVersion;
        }
    }
    m_pDialNameGlobal->MoveFile(file, direction, version);
    if (direction != 0) {
        m_pLstDialName->MoveFile(file, direction, version);
        return;
    }
    // Loading fills a fresh list that takes over the old one's id. The old list is destroyed here,
    // and pointers to its records with it.
    auto list = std::make_unique<CData_LstData>(kDialName);
    list->SetId(m_pLstDialName->GetId());
    m_pLstDialName = std::move(list);
    int unnamed = 0;
    for (unsigned i = 0; i < kDialName; ++i) {
        auto entry = std::make_unique<CData_DialName>(static_cast<int>(i));
        // The first entry that cannot be read or has no number ends the list; entries behind such
        // a gap are not loaded.
        if (!entry->MoveFile(file, 0, version) || entry->sMsnExt.empty())
            break;
        if (entry->sName.empty()) {
            char name[16];
            // Entries without a name are numbered in reading order, A_000, A_001 and so on; the
            // modulo keeps the number at three digits.
            std::snprintf(name, sizeof name, "A_%03d", unnamed++ % 1000);
            entry->sName = name;
        }
        m_pLstDialName->Add(std::move(entry));
    }
    Sort_DialName();
}

CData_All::FileResult CData_All::MoveFileDisplay(int direction)
{
    Trace("MoveFileDisplay()");
    return WithDocument(direction, [&](CData_FileExRam &file) {
        m_pDisplayGlobal->MoveFile(file, direction, 0);
        if (direction != 0) {
            m_pLstDisplay->MoveFile(file, direction, 0);
            return;
        }
        auto list = std::make_unique<CData_LstData>(kDisplays);
        list->SetId(m_pLstDisplay->GetId());
        m_pLstDisplay = std::move(list);
        for (unsigned i = 0; i < kDisplays; ++i) {
            auto entry = std::make_unique<CData_Display>(static_cast<int>(i));
            // Only a failed read ends this list, so a display record with empty content is kept.
            if (!entry->MoveFile(file, 0, 0))
                break;
            m_pLstDisplay->Add(std::move(entry));
        }
    });
}
