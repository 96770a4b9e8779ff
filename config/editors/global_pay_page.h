#pragma once
// The charge settings page (template 716) of the global record.

#include <optional>
#include <string>

#include "config/editors/page_state.h"

class CData_Global;
struct Properties;

namespace editors {

class GlobalPayPageLogic {
public:
    // The last entry of the number-shortening lists: every digit hidden.
    static constexpr int kMsnHideAllIndex = 10;
    static constexpr int kMsnHideAllValue = 255;

    explicit GlobalPayPageLogic(CData_Global &global);

    void Load(const Properties &props);
    std::optional<SaveError> Save();
    // The record to edit from now on: loading or replacing a document replaces the
    // configuration's records, so the page takes the current one before it loads or saves.
    void Attach(CData_Global &global) { m_global = &global; }

    const PageState &State() const { return m_state; }

    int m_iPayRecordType = -1;    // radios 3071, 3072
    int m_iMsnHideOut = 0;        // list 3082
    int m_iMsnHideIn = 0;         // list 3084
    int m_iPayRecordOut = -1;     // radios 3091-3094
    int m_iIntS0Pay = -1;         // radios 3051-3053
    std::string m_sPayFactMant;   // 3086
    int m_iPayFactExp = 0;        // list 3087; -1 (nothing shown) keeps the stored value
    std::string m_sPayStr;        // 3088, PABX characters
    int m_iPayFreq = -1;          // radios 3061, 3062

private:
    CData_Global *m_global;
    PageState m_state;
};

} // namespace editors
