#pragma once
// The dialogs Chargelog's commands ask through. The program's Qt forms run through
// the dialog runner; until a dialog is registered its question is answered as a
// cancel, so no command goes on without the user's word. Tests answer from scripts.

#include <memory>
#include <optional>
#include <string>

#include "charges/records/charge_rec_list.h"

namespace charges {

enum class ReadOutTarget { Cancel, Append, NewFile };
enum class FileExistsChoice { Cancel, Overwrite, Append };

struct NewPasswordEntry {
    std::string password; // empty: remove the password
};

struct ChargeUnitChoice {
    std::string unitText;
    int showEuro = 0;
    int euroIndex = 0;
};

class ChargeDialogs {
public:
    virtual ~ChargeDialogs() = default;
    // "Paßwort eingeben": the entry, or nothing on Abbruch.
    virtual std::optional<std::string> AskPassword() { return std::nullopt; }
    // "Neues Paßwort eingeben".
    virtual std::optional<NewPasswordEntry> AskNewPassword() { return std::nullopt; }
    // "Auslesen": a file is open; append to it or read into a new one.
    virtual ReadOutTarget AskReadOutTarget() { return ReadOutTarget::Cancel; }
    // "Datei existiert bereits".
    virtual FileExistsChoice AskFileExists(const std::string & /*path*/) { return FileExistsChoice::Cancel; }
    // The charge unit dialog, starting with the current values.
    virtual std::optional<ChargeUnitChoice> AskChargeUnit(const ChargeUnitChoice & /*current*/) {
        return std::nullopt;
    }
    // The connection dialog, starting with the medium.
    virtual std::optional<int> AskMedium(int /*media*/) { return std::nullopt; }
    // The filter dialog for the column word; true on OK (the context then holds the filter).
    virtual bool RunFilter(std::uint32_t /*columnWord*/) { return false; }
    virtual void ShowAbout() {}
    // Print configuration, name assignment, group assignment, and printing itself.
    virtual void RunPrintConfig() {}
    virtual void RunNames() {}
    virtual void RunGroups() {}
    virtual void Print(bool /*preview*/) {}
};

// The read-out of records (sums false) or sum counters from the PABX: the list read,
// or nothing when it was cancelled or failed.
class ReadOut {
public:
    virtual ~ReadOut() = default;
    virtual std::unique_ptr<CChargeRecList> Run(bool sums) = 0;
};

} // namespace charges
