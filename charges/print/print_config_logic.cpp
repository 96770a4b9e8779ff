/*
 * Moves the print settings into editable fields and back, without touching any widget.
 * Construction loads the fields; the caller then edits them and calls OnOK, which checks font
 * size, head text and columns in that order and stores only when all three pass. The settings are
 * held by reference and must outlive this object.
 */
#include "charges/print/print_config_logic.h"

#include "charges/records/charge_rec_list.h"
#include "charges/records/charge_strings.h"

namespace charges {

namespace {
constexpr unsigned kTextNoInformation = 44441;
constexpr int kCtlFontSize = 1030, kCtlHeadText = 1008;
} // namespace

CDlg_PrintConfigLogic::CDlg_PrintConfigLogic(PrintSettings &settings) : m_settings(settings) { LoadSettings(); }

void CDlg_PrintConfigLogic::LoadSettings() {
    fields.printHead = m_settings.head;
    fields.headText = m_settings.headText;
    fields.printHeadTlnPeriod = m_settings.headTlnPeriod;
    fields.printFoot = m_settings.foot;
    fields.fontSize = std::to_string(m_settings.fontSize);
    fields.printSep = m_settings.separator;
    // Field i mirrors bit 8 + i of the column word: columns 0x300 sets the first two fields and
    // clears the rest.
    for (std::size_t i = 0; i < fields.infos.size(); ++i)
        fields.infos[i] = m_settings.columns & (0x100u << i);
}

void CDlg_PrintConfigLogic::StoreSettings(int fontSize) {
    m_settings.head = fields.printHead;
    m_settings.headText = fields.headText;
    m_settings.headTlnPeriod = fields.printHeadTlnPeriod;
    m_settings.foot = fields.printFoot;
    m_settings.fontSize = fontSize;
    m_settings.separator = fields.printSep;
    // Built up from zero, so bits outside 8 to 21 of the former column word are not carried over.
    std::uint32_t infos = 0;
    for (std::size_t i = 0; i < fields.infos.size(); ++i)
        if (fields.infos[i])
            infos |= 0x100u << i;
    m_settings.columns = infos;
}

std::optional<PrintConfigRefusal> CDlg_PrintConfigLogic::OnOK() {
    const std::string &size = fields.fontSize;
    int fontSize = -1;
    // The limit of three digits keeps stoi from overflowing. Text that fails here leaves -1, which
    // the range check refuses: "08" passes as 8, "1.5" and an empty text do not.
    if (!size.empty() && size.size() <= 3 && size.find_first_not_of("0123456789") == std::string::npos)
        fontSize = std::stoi(size);
    if (fontSize < kPrintFontSizeMin || fontSize > kPrintFontSizeMax)
        return PrintConfigRefusal{"Bitte geben Sie eine ganze Zahl zwischen 2 und 50 ein.", kTextError, kCtlFontSize};
    // Counts bytes, a CR LF as two; exactly 300 still passes.
    if (fields.headText.size() > kPrintHeadTextLimit)
        return PrintConfigRefusal{"Bitte geben Sie nicht mehr als 300 Zeichen ein.", kTextError, kCtlHeadText};
    bool any = false;
    for (bool info : fields.infos)
        any = any || info;
    if (!any)
        return PrintConfigRefusal{ChargeTexts().text(kTextNoInformation), kTextInformation, kPrintInfoControls[0]};
    StoreSettings(fontSize);
    return std::nullopt;
}

// With presence 0 only the four optional columns are disabled; the others do not depend on the
// records.
bool CDlg_PrintConfigLogic::InfoEnabled(int index, std::uint32_t presence) {
    const std::uint32_t bit = 0x100u << index;
    // MSN, direction, kind and client only when the records carry them.
    constexpr std::uint32_t kOptional = kPresentMsn | kPresentDirection | kPresentKind | kPresentClient;
    return !(bit & kOptional) || (presence & bit);
}

} // namespace charges
