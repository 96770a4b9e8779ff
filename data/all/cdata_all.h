#pragma once
// CData_All: one whole PABX configuration. Six single records and fifteen lists of
// fixed capacity, filled from construction on with every slot the capability table in
// force allows, so that editors and the transfer find each object at its id.
//
// The consistency passes (Update_*, Validate) bring the lists in line with what the
// model, the modules and the port kinds call for. A pass may delete and recreate
// records: nobody keeps a record pointer across a pass.
//
// Everything runs on the loop thread and reads the current edition context.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/cdata.h"
#include "data/cdata_file_exram.h"
#include "data/cdata_lstdata.h"

namespace platform {
class IniDocument;
}

class CData_Modul;
class CData_Global;
class CData_DialNameGlobal;
class CData_LcrGlobal;
class CData_DisplayGlobal;
class CData_Aws;
class CData_Port;
class CData_PortAb;
class CData_EndPointInt;

class CData_All : public CData {
public:
    // Capacities of the lists.
    static constexpr unsigned kPorts = 48;
    static constexpr unsigned kEndPoints = 80;
    static constexpr unsigned kEndPointsInt = 140;
    static constexpr unsigned kTeams = 88;
    static constexpr unsigned kSignals = 28;
    static constexpr unsigned kTimerVariants = 14;
    static constexpr unsigned kDialFilterDeny = 10;
    static constexpr unsigned kDialFilterExcept = 30;
    static constexpr unsigned kDialFilterEmergency = 3;
    static constexpr unsigned kDirectCalls = 20;
    static constexpr unsigned kDialInd = 100;
    static constexpr unsigned kDialName = 1000;
    static constexpr unsigned kLcrCarriers = 10;
    static constexpr unsigned kLcrExcept = 50;
    static constexpr unsigned kDisplays = 300;

    // What a load or save of the document came to.
    enum class FileResult {
        Done,
        Missing,    // reading: the file does not exist
        Unreadable, // reading: the file could not be read or is no document
        SaveFailed, // writing: the file could not be saved; the old one is whole
    };

    CData_All();
    ~CData_All() override;
    CData_All(const CData_All &other);
    CData_All &operator=(const CData_All &other);

    const char *GetClassName() const override { return "CData_All"; }
    // The parts of the editions that are on.
    bool operator==(const CData &other) const override;
    std::unique_ptr<CData> NewDeepCopy() const override;
    // The edition's part of the configuration on an open document file. 1.
    int MoveFile(CData_FileExRam &file, int direction, int version) override;
    int Transform(int kind) override;
    // Slot 12.
    int TransformPabxType(int oldType, int newType);

    // Loads (direction 0) or saves the configuration in the document file that
    // CData::SetFileName named; version goes to the speed-dial list.
    FileResult MoveFile(int direction, int version);
    // Loads or saves only the display texts and their settings in that file.
    FileResult MoveFileDisplay(int direction);
    // The description-file import of the unattended mode; false (nothing changed)
    // when the file or its section "Tk-Anlage" cannot be read.
    bool MoveFileDau();

    // A new, empty object of the id's type (index bytes ignored), or null.
    static std::unique_ptr<CData> NewData(std::uint32_t id);
    // The object with that id, or with bit 31 the list of its type; null when none.
    CData *GetData(std::uint32_t id);

    int Sort_DialInd();
    int Sort_DialName();
    unsigned GetDialNameCount() const { return m_pLstDialName->GetCount(); }
    unsigned GetDisplayCount() const { return m_pLstDisplay->GetCount(); }

    // Passes of ports, end points, subscribers and internal numbers.
    int Validate();
    int Update_ModulToPort();
    int Update_PortToModul();
    int Update_PortTfe0Def();
    int Update_PortToEndPoint();
    int Update_MsnExtPp();
    int Update_MsnInt();
    int Update_MsnInt(std::string_view oldNumber, std::string_view newNumber);
    int Update_MsnIntDef();
    int Update_OutPortId();
    int Update_MohExt();
    int Update_MsnExt(const CData_Port *port, int count);
    int ClrMsnInt();

    // Passes of the signal list, the teams, the calendar and the fixed lists.
    int Update_EndPointToTfeSignal();
    int Update_AvaTeam();
    int Update_TimerVariant();
    int Update_Emergency();
    int Update_DirectCall();
    int Update_DialFilter();
    int Update_DialInd();
    int Update_LcrCarrier();
    int Update_LcrExcept();

    // Door intercoms, music on hold, signal links and the phonebook.
    void Signal_LinkSet(int input, int contact);
    int Signal_LinkGetIn(int contact);
    int IsSignalOutPresent(int contact);
    int GetTfeType(int doorPosition);
    int IsTfeActive(int door);
    int IsMohActive();
    int GetAnnounceCount();
    int IsDialNameEmpty() const { return m_pLstDialName->GetCount() == 0; }
    int IsDialNameFull() const { return m_pLstDialName->GetCount() >= kDialName; }

    // The members, for the editors and the transfer.
    CData_Modul &Modul() { return *m_pModul; }
    CData_Global &Global() { return *m_pGlobal; }
    CData_DialNameGlobal &DialNameGlobal() { return *m_pDialNameGlobal; }
    CData_LcrGlobal &LcrGlobal() { return *m_pLcrGlobal; }
    CData_DisplayGlobal &DisplayGlobal() { return *m_pDisplayGlobal; }
    CData_Aws &Aws() { return *m_pAws; }
    CData_LstData &Ports() { return *m_pLstPort; }
    CData_LstData &EndPoints() { return *m_pLstEndPoint; }
    CData_LstData &EndPointsInt() { return *m_pLstEndPointInt; }
    CData_LstData &Teams() { return *m_pLstTeam; }
    CData_LstData &Signals() { return *m_pLstSignal; }
    CData_LstData &TimerVariants() { return *m_pLstTimerVariant; }
    CData_LstData &DialFilterDeny() { return *m_pLstDialFilterDeny; }
    CData_LstData &DialFilterExcept() { return *m_pLstDialFilterExcept; }
    CData_LstData &DialFilterEmergency() { return *m_pLstDialFilterEmergency; }
    CData_LstData &DirectCalls() { return *m_pLstDirectCall; }
    CData_LstData &DialInd() { return *m_pLstDialInd; }
    CData_LstData &DialName() { return *m_pLstDialName; }
    CData_LstData &LcrCarriers() { return *m_pLstLcrCarrier; }
    CData_LstData &LcrExcept() { return *m_pLstLcrExcept; }
    CData_LstData &Displays() { return *m_pLstDisplay; }

private:
    void Trace(std::string_view text) const;
    void CopyMembers(const CData_All &other);
    // The base-board a/b port with that index, or null.
    CData_PortAb *BaseAbPort(int port);
    // The type check of the music-on-hold and door-intercom ports, which the model may fix.
    void CheckFixedPortTypes();
    void MoveConfiguration(CData_FileExRam &file, int direction);
    void MoveDialInd(CData_FileExRam &file, int direction, int version);
    void MoveLcr(CData_FileExRam &file, int direction);
    void MoveDialName(CData_FileExRam &file, int direction);
    void ImportDau(const platform::IniDocument &description);

    std::unique_ptr<CData_Modul> m_pModul;
    std::unique_ptr<CData_Global> m_pGlobal;
    std::unique_ptr<CData_DialNameGlobal> m_pDialNameGlobal;
    std::unique_ptr<CData_LcrGlobal> m_pLcrGlobal;
    std::unique_ptr<CData_DisplayGlobal> m_pDisplayGlobal;
    std::unique_ptr<CData_Aws> m_pAws;
    std::unique_ptr<CData_LstData> m_pLstPort;
    std::unique_ptr<CData_LstData> m_pLstEndPoint;
    std::unique_ptr<CData_LstData> m_pLstEndPointInt;
    std::unique_ptr<CData_LstData> m_pLstTeam;
    std::unique_ptr<CData_LstData> m_pLstSignal;
    std::unique_ptr<CData_LstData> m_pLstTimerVariant;
    std::unique_ptr<CData_LstData> m_pLstDialFilterDeny;
    std::unique_ptr<CData_LstData> m_pLstDialFilterExcept;
    std::unique_ptr<CData_LstData> m_pLstDialFilterEmergency;
    std::unique_ptr<CData_LstData> m_pLstDirectCall;
    std::unique_ptr<CData_LstData> m_pLstDialInd;
    std::unique_ptr<CData_LstData> m_pLstDialName;
    std::unique_ptr<CData_LstData> m_pLstLcrCarrier;
    std::unique_ptr<CData_LstData> m_pLstLcrExcept;
    std::unique_ptr<CData_LstData> m_pLstDisplay;
};
