/*
 * Copies the call-by-call switch between the page's field and the attached record.
 */
#include "config/editors/lcr_global_page.h"

#include "data/records/lcr.h"

namespace editors {

void LcrGlobalPageLogic::Load() { m_fCallByCall = m_lcr->fLcrCallByCall; }

void LcrGlobalPageLogic::Save() { m_lcr->fLcrCallByCall = m_fCallByCall; }

} // namespace editors
