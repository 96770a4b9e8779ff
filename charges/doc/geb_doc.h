#pragma once
// The call-charge document: the records as read (owning), the filtered records and the
// displayed list with its summary. It opens record files, writes them (every write an
// atomic save; an append writes the old bytes and the new lines), keeps the master
// file, and carries the read-out, filter, sort and summary commands with their update
// handlers. Questions and dialogs go through the program's seams.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "charges/records/charge_rec_list.h"

namespace ui {
class FileChooser;
class Prompter;
} // namespace ui

namespace charges {

class ChargeContext;
class ChargeDialogs;
class ReadOut;
struct ChargeSettings;

// The batch run's states.
enum BatchState { kBatchNone = 0, kBatchRequested, kBatchReading, kBatchRead, kBatchWriting, kBatchWritten };

// Command ids of the document's menus.
enum ChargeCommand : int {
    kCmdReadCharges = 32768,
    kCmdFilterOn = 32769,
    kCmdFilterOff = 32770,
    kCmdChargeUnit = 32771,
    kCmdPassword = 32772,
    kCmdPrintConfig = 32773,
    kCmdNames = 32774,
    kCmdConnection = 32775,
    kCmdSortAscending = 32781,
    kCmdSortDescending = 32782,
    kCmdSortToolbar = 32821,
    kCmdSummaryToolbar = 32822,
    kCmdReadSums = 32826,
    kCmdSelectMasterFile = 32828,
    kCmdUseMasterFile = 32830,
    kCmdGroups = 32891,
    kCmdExport = 32892,
    kCmdFileNew = 57600,
    kCmdFileOpen = 57601,
    kCmdFileSave = 57603,
    kCmdFileSaveAs = 57604,
    kCmdPrint = 57607,
    kCmdPrintDirect = 57608,
    kCmdPrintPreview = 57609,
    kCmdAbout = 57664,
    kCmdAppExit = 57665,
    kCmdToolbar = 59392,
    kCmdStatusBar = 59393,
};

// The sort commands in the order of their keys 0, 1, 2, 3, 4, 5, 6, 9, 10, 12, and the
// summary commands of kinds 0..5.
struct KeyedCommand {
    int id;
    int key;
};
extern const KeyedCommand kSortCommands[10];
extern const KeyedCommand kSummaryCommands[6];

struct CommandState {
    bool enabled = true;
    bool checked = false;
};

struct DocServices {
    ui::Prompter &prompter;
    ui::FileChooser &chooser;
    ChargeDialogs &dialogs;
    ReadOut &readOut;
    std::function<bool()> checkPassword;
    int &batchState;
    std::function<void(bool)> waitCursor = {};
    std::function<void()> updateViews = {};
    FilterTotalsSink totals = {};
    std::function<void(const std::string &)> addRecentFile = {};
};

class CGebDoc {
public:
    static constexpr std::uint64_t kFileSizeLimit = 0x2000000; // 32 MiB

    CGebDoc(ChargeContext &context, ChargeSettings &settings, DocServices services);
    CGebDoc(const CGebDoc &) = delete;
    CGebDoc &operator=(const CGebDoc &) = delete;

    // Loads a record file as the document; false (with the reason shown) loads nothing.
    bool OnOpenDocument(const std::string &path);
    void DeleteContents();
    void OnNewDocument();
    // True when the document may be closed.
    bool SaveModified();

    // Runs a command of the table; false when the document has none of that id.
    bool OnCommand(int id);
    // The update handler of a command; empty when the document has none.
    std::optional<CommandState> UpdateCommand(int id) const;

    void OnReadCharges();
    void OnReadSums();
    void OnFilterOn();
    void OnFilterOff();
    void OnFileSave();
    void OnFileSaveAs();
    void OnSelectMasterFile();

    // Writes the document to path; the success of the write.
    bool WriteFile(const std::string &path);
    void ReadIntoNew();
    void TakeRecords(CChargeRecList &readOut);
    void MergeColumns(std::uint32_t presence);
    void CheckSortKey();
    void SortBy(int key);
    void SummarizeBy(int kind);
    void UpdateAmounts();

    bool IsEmpty() const { return m_read.Count() == 0; }
    bool HasDisplayed() const { return m_displayed.Count() != 0; }
    bool IsSumCounterDoc() const;
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    const CChargeRecList &Records() const { return m_read; }
    const CChargeRecList &Filtered() const { return m_filtered; }
    const CChargeRecList &Displayed() const { return m_displayed; }
    const std::string &Title() const { return m_title; }
    const std::string &PathName() const { return m_path; }

    // The size of a file to load (tests put in a large one).
    std::function<std::optional<std::uint64_t>(const std::filesystem::path &)> fileSizeOf;

private:
    enum class WriteMode { Ask, Overwrite, Append };

    void NewDocument(const std::string &title);
    bool LoadFile(const std::string &path, bool refuseEmpty);
    void RefreshAfterLoad();
    void Refresh(bool resetSummary);
    void RebuildShown();
    void SortDisplayed(bool force);
    void UpdateViews();
    void Wait(bool on);
    bool ReadRecordsIntoNew(const std::string &title);
    void EndBatchRead(bool read);
    std::optional<WriteMode> ChooseWriteMode(const std::string &path, bool allWritten);
    std::uint32_t WriteColumnWord() const;
    bool MasterFileActive() const;

    ChargeContext &m_context;
    ChargeSettings &m_settings;
    DocServices m_services;
    CChargeRecList m_read;
    CChargeRecList m_filtered;
    CChargeRecList m_displayed;
    bool m_modified = false;
    std::string m_title;
    std::string m_path;
    // The file whose whole contents the read list holds (empty: none).
    std::string m_holdsFile;
};

} // namespace charges
