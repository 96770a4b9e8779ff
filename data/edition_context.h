#pragma once
// The edition context: which edition and firm row this program is, and the capability
// table of the PABX it works on. The program fills one at start (DerivatLoad, then
// DerivatToProperties) and makes it current; the data model reads the current one
// (CData_Types at every call, record constructors and blocks), the protocol layers and
// the editors take it from there. Tests build one per case and make it current with
// ScopedEditionContext. Without any, a context of the default table is current.
// The current context is the loop thread's business: set it there, before the data
// model runs, and change it only there.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/properties.h"

// Edition settings, written only by DerivatLoad.
struct EditionSettings {
    std::string m_sDerivat;         // firm row: "DRAVO", "ZELKO", "BRANDIX", "KASTREL"
    std::string m_sCountry;         // country text
    int m_iVersion = 420;           // firmware version; the link layer puts the PABX's own here
    int m_iMinDX = 620;             // minimum main-window size
    int m_iMinDY = 330;
    int m_fMediaCti = 1;            // the computer-telephony link is offered as medium
    int m_fMediaSvc = 1;            // the service manager is offered as medium
    int m_fSvcOpenAtStart = 1;      // the service connection opens with the main frame
    int m_fEditionCfg = 1;          // configuration edition
    int m_fEditionDialInd = 0;      // speed-dial edition
    int m_fEditionAws = 0;          // call-forwarding edition
    int m_fEditionLcr = 0;          // call-by-call carrier edition
    int m_fEditionDialName = 0;     // phonebook edition
    int m_fEnterprise = 0;          // machine-wide "Enterprise" setting
    // Factory PINs: what a malformed remote-access PIN falls back to, and the PABX's
    // access PIN as delivered. Machine settings may replace them; never traced.
    std::string m_sFactoryPinExt = "482915";
    std::string m_sFactoryPinAccess = "7593";
};

// Where DerivatLoad reads from: the program's string resources by id, and values of
// the machine-wide key kMachineKey (never per user).
struct EditionSources {
    std::function<std::optional<std::string>(int id)> string;
    std::function<std::optional<std::uint32_t>(std::string_view value)> machineDword;
    std::function<std::optional<std::string>(std::string_view value)> machineString;
};

class EditionContext {
public:
    // Machine key of the "Enterprise" value and the factory PIN values.
    static constexpr const char *kMachineKey = "Software\\Dravo\\Marvik";
    static constexpr const char *kEnterpriseValue = "Enterprise";
    static constexpr const char *kFactoryPinExtValue = "FactoryPinExt";
    static constexpr const char *kFactoryPinAccessValue = "FactoryPinAccess";

    EditionSettings edition;
    Properties props;

    // Reads the edition settings: strings 131-133, 150, 151, 155, 160-164, 170, 171 (a
    // switch is on when its text is not "0") and the machine values. 1; 0 when a string
    // is missing (its member is then off / 0).
    int DerivatLoad(const EditionSources &sources);
    // Refills the capability table for a PABX type (0: the row's default, 9 for
    // KASTREL, else 6) from the firmware version, the edition, the enterprise flag and
    // the row. 1.
    int DerivatToProperties(int pabxType);

    // The context in force in this process.
    static EditionContext &Current();
};

// Makes a context current for its lifetime, then restores the one before.
class ScopedEditionContext {
public:
    explicit ScopedEditionContext(EditionContext &context);
    ~ScopedEditionContext();
    ScopedEditionContext(const ScopedEditionContext &) = delete;
    ScopedEditionContext &operator=(const ScopedEditionContext &) = delete;

private:
    EditionContext *m_previous;
};
