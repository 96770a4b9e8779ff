#pragma once
// The remote maintenance page (template 717): the service kind, the daily time, the three
// external numbers with the always-active switch, and the internal service number.

#include <optional>
#include <string>
#include <vector>

#include "config/editors/page_state.h"

class CData_Global;
struct Properties;

namespace editors {

class ConfigurationPasses;

class GlobalRmaPageLogic {
public:
    // The items of list 3104, in order; the item's index is the stored "eRmaType".
    static const std::vector<std::string> &RmaTypeItems();

    GlobalRmaPageLogic(CData_Global &global, ConfigurationPasses &passes);

    void Load(const Properties &props);
    // The always-active rule; the page runs it after loading and on every change of
    // 3122, 3124 or 3126.
    void UpdateAllways();
    std::optional<SaveError> Save();
    // The record to edit from now on: loading or replacing a document replaces the
    // configuration's records, so the page takes the current one before it loads or saves.
    void Attach(CData_Global &global) { m_global = &global; }

    const PageState &State() const { return m_state; }
    const std::vector<std::string> &ServiceNumbers() const { return m_serviceNumbers; }

    int m_iRmaType = 0;           // list 3104; -1 (nothing shown) keeps the stored value
    std::string m_sHour;          // 3107, spin 3108 0-23
    std::string m_sMinute;        // 3110, spin 3111 0-59
    std::string m_sMsnExt[3];     // 3122, 3124, 3126
    int m_fAllways = 0;           // 3127
    std::string m_sSvcMsnInt;     // combo 3131

private:
    CData_Global *m_global;
    ConfigurationPasses &m_passes;
    bool m_allwaysOffered = false;
    PageState m_state;
    std::vector<std::string> m_serviceNumbers;
};

} // namespace editors
