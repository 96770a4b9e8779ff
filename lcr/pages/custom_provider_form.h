#pragma once
// The custom provider dialog's logic: the provider's fields, the two charge
// tables and the value text that edits them, the zone bytes, the "*.pcd" file
// and the hand-off to the document.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lcr/pages/page_services.h"
#include "lcr/pages/pcd_file.h"

namespace ui {
class FileChooser;
}

namespace lcr {

enum CustomProviderCommand : int {
    kCommandOpenPcd = 32781,
    kCommandNewPcd = 32782,
    kCommandSavePcd = 32783,
    kCommandSavePcdAs = 32784,
    kCommandHandOffNew = 32785,
    kCommandEndDialog = 32786,
    kCommandHandOffEdited = 32787,
};

// Digits the fields take at most.
inline constexpr int kCodeDigits = 6;        // "010" and up to three more
inline constexpr int kValueTextDigits = 3;
inline constexpr int kValue1015Digits = 3;
inline constexpr int kValue1077Digits = 2;

// The value text's charge: "" none, "5" 0,05, "12" 0,12, "123" 1,23; nothing for
// a text the field does not take (more than three digits, other characters).
std::optional<std::string> ChargeOfValueText(const std::string &valueText);
// A cell's charge as the value text shows it: no comma, no leading zeros
// ("0,00" gives "").
std::string ValueTextOfCharge(const std::string &charge);
// Whether a field of `maxDigits` digits takes the text.
bool TakesDigits(const std::string &text, int maxDigits);

class CustomProviderForm {
public:
    CustomProviderForm(const PageServices &services, std::string caption);

    // Initialisation: with an edited provider its data is read.
    void OnInitDialog(CCustomProvider *edited);
    // Whether the menu offers the hand-off of a new provider (32785) or of the
    // edited one (32787).
    bool OffersHandOffNew() const { return m_edited == nullptr; }

    ProviderChargeData &Data() { return m_data; }
    const ProviderChargeData &Data() const { return m_data; }
    ZoneBytes &Zones() { return m_zones; }
    const ZoneBytes &Zones() const { return m_zones; }
    ChargeGrid &Table(int table) { return table == 0 ? m_data.first : m_data.second; }

    // Tables and the value text.
    void OnClickCell(int table, int row, int column);
    // False (nothing changes) for a text the field does not take.
    bool OnValueTextChanged(const std::string &text);
    void SetSelectedRows(int table, std::vector<int> rows) { m_selected[table != 0] = std::move(rows); }
    const std::vector<int> &SelectedRows(int table) const { return m_selected[table != 0]; }
    const std::string &ValueText() const { return m_valueText; }
    bool ValueTextEnabled() const { return m_valueEnabled; }
    int CurrentColumn() const { return m_currentColumn; }
    int CurrentTable() const { return m_currentTable; }
    // The zone a right click on a column opens the zone dialog for.
    std::optional<int> ZoneOfColumn(int column) const;

    // Check 1010 and radios 1011/1012.
    void SetSecondSet(bool secondSet);
    bool SecondSet() const { return m_secondSet; }
    bool RadiosEnabled() const { return m_secondSet; }
    void ChooseTable(int table);

    // The code and the numbers as the fields hold them.
    bool SetCode(const std::string &code);
    bool SetNumber(int control, const std::string &digits); // 1015, 1077, 1078

    // The dialog's menu; false where the command ended the dialog's work undone (a
    // declined hand-off, a file that was not chosen, written or taken).
    bool OnCommand(int command, ui::FileChooser &chooser);
    // Enter or 32786: true when the dialog may end (the code is complete).
    bool OnOk();
    // Set once a command or OK ended the dialog.
    bool Ended() const { return m_ended; }

    const std::string &Caption() const { return m_caption; }
    const std::filesystem::path &OpenFile() const { return m_file; }

    // The image of the current fields; nothing, after a message, when the code is
    // not complete.
    std::optional<std::vector<std::uint8_t>> WriteImage();
    // Takes an image; a damaged one gets message 2106 and changes nothing.
    bool ReadImage(Bytes image);
    void Reset();

private:
    bool CheckCode();
    bool Open(ui::FileChooser &chooser);
    bool SaveTo(const std::filesystem::path &file);
    bool SaveAs(ui::FileChooser &chooser);
    bool HandOff(CCustomProvider *edited);
    void SetFileCaption();

    const PageServices &m_services;
    const std::string m_keptCaption;
    std::string m_caption;
    CCustomProvider *m_edited = nullptr;
    ProviderChargeData m_data;
    ZoneBytes m_zones{};
    std::array<std::vector<int>, 2> m_selected;
    std::string m_valueText;
    bool m_valueEnabled = true;
    int m_currentColumn = 1;
    int m_currentTable = 0;
    bool m_secondSet = false;
    std::filesystem::path m_file;
    bool m_ended = false;
};

// Texts of the dialog's own that the resource library does not have.
inline constexpr const char *kIncompleteCodeText =
    "Die Vorwahl des Providers muss aus 010 und zwei oder drei weiteren Ziffern bestehen.";
inline constexpr const char *kPcdNotSavedText = "Die Datei konnte nicht gespeichert werden.";
inline constexpr const char *kPcdFilter = "Provider Charge Data (*.pcd)";

} // namespace lcr
