/*
 * Keeps the state behind the custom provider dialog and applies the user's edits to it. A click on
 * a cell picks the column and loads its charge into the value text; each accepted text then goes
 * to that column in the selected rows of the current table. ReadImage fills the fields and zone
 * bytes from a file or an edited provider, and WriteImage turns them back into bytes for a file or
 * the document. Writing an image and ending the dialog both need a complete provider code.
 */
#include "lcr/pages/custom_provider_form.h"

#include <algorithm>

#include "lcr/core/lcr_trace.h"
#include "lcr/pages/page_texts.h"
#include "platform/files.h"
#include "ui/file_chooser.h"

namespace lcr {

namespace {

constexpr std::uint64_t kMaxPcdFileSize = 1u << 20;

bool AllDigits(const std::string &text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// An empty text passes, so a field can be cleared while the user types.
bool TakesDigits(const std::string &text, int maxDigits) { return int(text.size()) <= maxDigits && AllDigits(text); }

std::optional<std::string> ChargeOfValueText(const std::string &valueText) {
    if (!TakesDigits(valueText, kValueTextDigits))
        return std::nullopt;
    // The check above leaves zero to three digits, so the default case has exactly three: "123"
    // becomes "1,23".
    switch (valueText.size()) {
    case 0:
        return std::string();
    case 1:
        return "0,0" + valueText;
    case 2:
        return "0," + valueText;
    default:
        return valueText.substr(0, 1) + "," + valueText.substr(1);
    }
}

// Undoes ChargeOfValueText: "0,05" becomes "005" without its comma and then "5", while "1,20"
// becomes "120".
std::string ValueTextOfCharge(const std::string &charge) {
    std::string digits;
    for (char c : charge)
        if (c != ',')
            digits += c;
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string() : digits.substr(first);
}

CustomProviderForm::CustomProviderForm(const PageServices &services, std::string caption)
    : m_services(services), m_keptCaption(caption), m_caption(std::move(caption)) {}

// The reset comes first, so an edited provider whose data is refused still leaves the form with
// usable defaults.
void CustomProviderForm::OnInitDialog(CCustomProvider *edited) {
    Reset();
    m_edited = edited;
    if (edited)
        ReadImage(Bytes(edited->Data(), edited->Size()));
}

void CustomProviderForm::Reset() {
    const ChargeGrid emptyGrid{};
    m_data.name.clear();
    // The prefix alone is not yet a complete code; the user has to add the remaining digits.
    m_data.code = "010";
    m_data.info1074 = m_data.info1075 = m_data.info1076 = false;
    m_data.value1015 = m_data.value1077 = m_data.value1078 = 0;
    m_data.first = emptyGrid;
    m_data.second = emptyGrid;
    m_secondSet = false;
    m_currentTable = 0;
    m_valueText.clear();
    m_selected = {};
}

void CustomProviderForm::OnClickCell(int table, int row, int column) {
    if (column < 0 || column > kChargeZones)
        return;
    // Stored before the text is set, because OnValueTextChanged writes to m_currentColumn.
    m_currentColumn = column;
    // Column 0 holds the hours and has no charge to edit. Grid columns therefore lie one below
    // list columns: list column 1 is grid index 0.
    if (column == 0) {
        m_valueText.clear();
        m_valueEnabled = false;
        return;
    }
    m_valueEnabled = true;
    std::string text;
    if (row >= 0 && row < 24)
        text = ValueTextOfCharge(Table(table)[std::size_t(row)][std::size_t(column - 1)]);
    // Goes through the same path as typing, so the clicked cell's charge is also written to this
    // column in the selected rows of the current table.
    OnValueTextChanged(text);
}

// Relies on SetSelectedRows and OnClickCell having set the target rows and column. A refused text
// returns before the value text or a cell is touched; an empty one is accepted and empties the
// cells.
bool CustomProviderForm::OnValueTextChanged(const std::string &text) {
    const std::optional<std::string> charge = ChargeOfValueText(text);
    if (!charge)
        return false;
    m_valueText = text;
    if (m_currentColumn < 1)
        return true;
    ChargeGrid &grid = Table(m_currentTable);
    for (int row : m_selected[m_currentTable != 0])
        if (row >= 0 && row < 24)
            grid[std::size_t(row)][std::size_t(m_currentColumn - 1)] = *charge;
    return true;
}

// The international zones start at column 8 and count from 0, so column 10 gives zone 2. The hour
// and national columns give nothing.
std::optional<int> CustomProviderForm::ZoneOfColumn(int column) const {
    if (column < 8 || column > kChargeZones)
        return std::nullopt;
    return column - 8;
}

void CustomProviderForm::SetSecondSet(bool secondSet) {
    m_secondSet = secondSet;
    // Keeps the rule that table 1 is current only while the second set is on. The second table's
    // charges stay in m_data.
    if (!secondSet)
        m_currentTable = 0;
}

void CustomProviderForm::ChooseTable(int table) {
    if (m_secondSet || table == 0)
        m_currentTable = table != 0;
}

// Accepts unfinished codes, since the user passes through them while typing; CheckCode tests
// completeness later.
bool CustomProviderForm::SetCode(const std::string &code) {
    if (!TakesDigits(code, kCodeDigits))
        return false;
    m_data.code = code;
    return true;
}

bool CustomProviderForm::SetNumber(int control, const std::string &digits) {
    const int maxDigits = control == 1015 ? kValue1015Digits : kValue1077Digits;
    if (!TakesDigits(digits, maxDigits))
        return false;
    // The digit limit keeps stoi in range, and the empty text is handled apart because stoi throws
    // on it. "007" is stored as 7.
    const int value = digits.empty() ? 0 : std::stoi(digits);
    switch (control) {
    case 1015:
        m_data.value1015 = value;
        return true;
    case 1077:
        m_data.value1077 = value;
        return true;
    case 1078:
        m_data.value1078 = value;
        return true;
    default:
        return false;
    }
}

bool CustomProviderForm::CheckCode() {
    if (IsCompleteProviderCode(m_data.code))
        return true;
    m_services.TellText(kIncompleteCodeText, ui::Severity::Error);
    return false;
}

// On an incomplete code CheckCode has already told the user, so callers simply give up without a
// message of their own.
std::optional<std::vector<std::uint8_t>> CustomProviderForm::WriteImage() {
    if (!CheckCode())
        return std::nullopt;
    return WriteProviderChargeData(m_data, m_zones, m_secondSet);
}

bool CustomProviderForm::ReadImage(Bytes image) {
    if (!ReadProviderChargeData(image, &m_data, &m_zones)) {
        m_services.Tell(kTextDataRefused, ui::Severity::Error);
        return false;
    }
    return true;
}

// Built from the kept caption and not the current one, so opening or saving again replaces the
// file name instead of adding another.
void CustomProviderForm::SetFileCaption() { m_caption = m_file.filename().string() + " - " + m_keptCaption; }

bool CustomProviderForm::Open(ui::FileChooser &chooser) {
    const auto chosen = chooser.ChooseOpen({}, kPcdFilter, m_file.empty() ? std::string() : m_file.string());
    if (!chosen)
        return false;
    const platform::FileContents contents = platform::readWholeFile(*chosen, kMaxPcdFileSize);
    // A file that cannot be read is only traced, while refused contents get a message from
    // ReadImage.
    if (!contents.ok()) {
        Trace(2, "CCustomProviderDlg: " + *chosen + " not read: " + contents.error);
        return false;
    }
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(contents.bytes.data());
    if (!ReadImage(Bytes(bytes, contents.bytes.size())))
        return false;
    // Set only after the contents were taken, so a failed open leaves the earlier file as the
    // target of the save command.
    m_file = *chosen;
    SetFileCaption();
    return true;
}

bool CustomProviderForm::SaveTo(const std::filesystem::path &file) {
    // The image is made before the file is touched, so an incomplete code leaves an existing file
    // as it was.
    const auto image = WriteImage();
    if (!image)
        return false;
    std::string error;
    if (!platform::saveFileAtomically(file, std::string_view(reinterpret_cast<const char *>(image->data()),
                                                             image->size()),
                                      &error)) {
        Trace(2, "CCustomProviderDlg: " + file.string() + " not written: " + error);
        m_services.TellText(kPcdNotSavedText, ui::Severity::Error);
        return false;
    }
    return true;
}

bool CustomProviderForm::SaveAs(ui::FileChooser &chooser) {
    // Checked before the chooser opens, so the user does not pick a file name in vain. CheckCode
    // shows the message and returns false here.
    if (!IsCompleteProviderCode(m_data.code))
        return CheckCode();
    auto chosen = chooser.ChooseSave({}, kPcdFilter, m_file.empty() ? std::string() : m_file.string());
    if (!chosen)
        return false;
    std::filesystem::path file = *chosen;
    // Only a name without an extension is completed: "tarif" becomes "tarif.pcd", while
    // "tarif.txt" stays.
    if (file.extension().empty())
        file += ".pcd";
    if (!SaveTo(file))
        return false;
    m_file = file;
    SetFileCaption();
    return true;
}

// A null provider hands the data over as a new one; the document's result 0 counts as success.
bool CustomProviderForm::HandOff(CCustomProvider *edited) {
    const auto image = WriteImage();
    if (!image)
        return false;
    return m_services.Doc().OnNewCustomProviderData(edited, *image) == 0;
}

bool CustomProviderForm::OnCommand(int command, ui::FileChooser &chooser) {
    switch (command) {
    case kCommandNewPcd:
        // Forgetting the file makes the next save ask for a name instead of overwriting the
        // earlier file.
        m_file.clear();
        Reset();
        m_caption = m_keptCaption;
        return true;
    case kCommandOpenPcd:
        return Open(chooser);
    case kCommandSavePcd:
        return m_file.empty() ? SaveAs(chooser) : SaveTo(m_file);
    case kCommandSavePcdAs:
        return SaveAs(chooser);
    case kCommandHandOffNew:
        // Leaves m_ended alone, so the dialog stays open after a new provider is handed over,
        // unlike the hand-off of an edited one below.
        return !m_edited && HandOff(nullptr);
    case kCommandHandOffEdited:
        if (!m_edited || !HandOff(m_edited))
            return false;
        m_ended = true;
        return true;
    case kCommandEndDialog:
        return OnOk();
    default:
        return false;
    }
}

// Ends the dialog without handing the data to the document; that takes one of the hand-off
// commands.
bool CustomProviderForm::OnOk() {
    if (!CheckCode())
        return false;
    m_ended = true;
    return true;
}

} // namespace lcr
