/*
 * Picks the document string by edition flag, the first match winning. The order must agree with
 * ProfileProgramKey: an edition with both configuration and phone book gets the .tbu string here
 * and the phone book's profile key there.
 */
#include "config/app/document_string.h"

const char *DocumentString(const EditionSettings &e) {
    if (e.m_fEditionLcr)
        return "\nNeu\nPabxcfg\nKonfiguration (*.lcr)\n.lcr\nPabxcfg.Dokument\nPabxcfg.Dokument";
    if (e.m_fEditionDialName)
        return "\nNeu\nTelefonbuch\nTelefonbuch (*.tbu)\n.tbu\nPabxcfg.Telefonbuch\nPabxcfg.Telefonbuch";
    if (e.m_fEditionCfg)
        return "\nNeu\nKonfiguration\nKonfiguration (*.tkk)\n.tkk\nPabxcfg.Konfiguration\nPabxcfg.Konfiguration";
    if (e.m_fEditionDialInd)
        return "\nNeu\nKurzwahl\nKurzwahl (*.kwl)\n.kwl\nPabxcfg.Kurzwahl\nPabxcfg.Kurzwahl";
    return "\nNeu\nRufnummern\nRufnummern (*.rwl)\n.rwl\nPabxcfg.Rufnummern\nPabxcfg.Rufnummern";
}
