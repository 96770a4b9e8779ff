#pragma once
// The module page (template 701): the PABX model and the kinds of the two module slots.
// A click on a model recomputes the capability table at once, so the slot choices follow
// the model before anything is saved.

#include "config/editors/page_state.h"

class CData_Modul;
class EditionContext;

namespace editors {

class ConfigurationPasses;

enum ModulKind : int { kModulNone = 0, kModul4S0 = 1, kModul2S0 = 2, kModul1S0 = 3, kModul4AB = 4, kModul8AB = 5 };

class ModulPageLogic {
public:
    static constexpr int kModelFirstId = 3151; // 3151-3157: PABX type 6-12
    static constexpr int kSlotFirstId[2] = {3161, 3171};
    static constexpr int kHintId = 3180;

    ModulPageLogic(CData_Modul &modul, EditionContext &context, ConfigurationPasses &passes);

    // MoveDialog(2), the show rules, then UpdateControls.
    void Load();
    // A click on one of 3151-3176: the new choice, the show rules and UpdateControls.
    void OnClick(int controlId);
    // Writes the choice; a changed model or slot then retypes the configuration.
    void Save();
    // The record to edit from now on: loading or replacing a document replaces the
    // configuration's records, so the page takes the current one before it loads or saves.
    void Attach(CData_Modul &modul) { m_modul = &modul; }

    const PageState &State() const { return m_state; }

    int m_iModel = -1;          // 0-6 = PABX type 6-12
    int m_iSlot[2] = {0, 0};    // ModulKind of slot 1 and slot 2

private:
    void ApplyShowRules();
    void UpdateControls();

    CData_Modul *m_modul;
    EditionContext &m_context;
    ConfigurationPasses &m_passes;
    PageState m_state;
};

} // namespace editors
