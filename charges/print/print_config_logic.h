#pragma once
// What the print configuration dialog (template 139) edits: the print settings as its
// fields, the checks of OK, and the settings it stores.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "charges/app/charge_settings.h"

namespace charges {

inline constexpr int kPrintFontSizeMin = 2, kPrintFontSizeMax = 50;
inline constexpr std::size_t kPrintHeadTextLimit = 300;

// The information checks in the order of the column word's bits 8 to 21.
inline constexpr std::array<int, 14> kPrintInfoControls = {1051, 1039, 1040, 1041, 1042, 1043, 1044,
                                                           1091, 1092, 1089, 1047, 1052, 1045, 1046};

struct PrintConfigFields {
    bool printHead = false;
    std::string headText;
    bool printHeadTlnPeriod = false;
    bool printFoot = false;
    std::string fontSize; // as typed
    int printSep = 0;
    std::array<bool, 14> infos{};
};

// A refused OK: the message and the control that gets the focus.
struct PrintConfigRefusal {
    std::string message; // UTF-8
    unsigned captionId;
    int control;
};

class CDlg_PrintConfigLogic {
public:
    explicit CDlg_PrintConfigLogic(PrintSettings &settings);

    void LoadSettings();
    void StoreSettings(int fontSize);
    // Nothing when the settings were stored.
    std::optional<PrintConfigRefusal> OnOK();
    // Which information checks may be set: those the records read so far carry.
    static bool InfoEnabled(int index, std::uint32_t presence);

    PrintConfigFields fields;

private:
    PrintSettings &m_settings;
};

} // namespace charges
