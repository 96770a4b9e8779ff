/*
 * Keeps the open charge document as three lists: m_read takes what is loaded or read out,
 * m_filtered is derived from it, and m_displayed is summarized from m_filtered and then sorted. A
 * change to m_read must therefore run through filter, summary and sort before the views are told.
 * Saving writes m_filtered and, after a full save, loads the file again so that the document shows
 * its content. Sort settings and the master file live in the shared settings, while filter,
 * summary kind and default columns live in the shared context. Menu commands enter through
 * OnCommand, and UpdateCommand answers with their enabled and checked state.
 */
#include "charges/doc/geb_doc.h"

#include <algorithm>

#include "charges/app/charge_dialogs.h"
#include "charges/app/charge_settings.h"
#include "charges/records/charge_context.h"
#include "charges/records/charge_strings.h"
#include "data/trace.h"
#include "platform/files.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"

namespace charges {
namespace {

constexpr const char *kTag = "CGebDoc";

constexpr std::uint32_t kSumCounterColumns = 0x101002;
constexpr std::uint32_t kDirectionColumns = 0x179E02;
constexpr std::uint32_t kMsnColumns = 0x145E02;
// Count, subscriber, name, units and amount with its euro bit.
constexpr std::uint32_t kSumCounterPresence = 0x703100;
// A record line is at most this long; the write buffer grows past it where needed.
constexpr std::size_t kLineBytes = 210;

std::string Text(unsigned id) { return ChargeTexts().text(id); }

std::string WithPath(unsigned id, const std::string &path) {
    // Only the first %s is replaced, by plain text search, so percent signs inside the path stay
    // literal. A text without %s comes back unchanged.
    std::string text = Text(id);
    if (const std::size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, path);
    return text;
}

// Column bits start above the low byte: key 0 gives 0x100 and key 12 gives 0x100000. This is why
// presence words are masked with ~0xFF before columns are compared or merged.
std::uint32_t Bit(int key) { return 1u << (8 + key); }

} // namespace

// OnCommand passes the key to SortBy and UpdateCommand turns it into a column with Bit, so a new
// entry needs a key from 0 to 14 that SortBy does not remap.
const KeyedCommand kSortCommands[10] = {{32885, 0}, {32783, 1}, {32823, 2}, {32778, 3}, {32784, 4},
                                        {32777, 5}, {32776, 6}, {32816, 9}, {32779, 10}, {32780, 12}};
const KeyedCommand kSummaryCommands[6] = {{32886, 0}, {32887, 1}, {32888, 2}, {32889, 3}, {32890, 4}, {32818, 5}};

CGebDoc::CGebDoc(ChargeContext &context, ChargeSettings &settings, DocServices services)
    : fileSizeOf(platform::fileSize), m_context(context), m_settings(settings), m_services(std::move(services)) {
    m_read.SetOwning(true);
    m_title = Text(44406);
}

bool CGebDoc::MasterFileActive() const {
    return m_settings.masterFileActive && !m_settings.masterFilePath.empty();
}

// True when no column lies outside the allowed set. A presence of 0x100100 passes, while 0x100300
// leaves 0x200 and fails. An empty document never counts as one.
bool CGebDoc::IsSumCounterDoc() const {
    const std::uint32_t presence = m_read.Presence() & ~0xFFu;
    return !IsEmpty() && (presence & ~kSumCounterPresence) == 0;
}

void CGebDoc::Wait(bool on) {
    if (m_services.waitCursor)
        m_services.waitCursor(on);
}

void CGebDoc::UpdateViews() {
    if (m_services.updateViews)
        m_services.updateViews();
}

// Empties the derived lists before m_read, the owner of the records, and forgets which file was
// held. Title, path and the modified mark are left to NewDocument.
void CGebDoc::DeleteContents() {
    data::Trace(kTag, "DeleteContents()");
    m_displayed.Reset();
    m_filtered.Reset();
    m_read.Reset();
    m_read.SetOwning(true);
    m_holdsFile.clear();
}

void CGebDoc::NewDocument(const std::string &title) {
    DeleteContents();
    m_modified = false;
    m_title = title;
    m_path.clear();
}

void CGebDoc::OnNewDocument() {
    data::Trace(kTag, "OnNewDocument()");
    NewDocument(Text(44406));
    UpdateViews();
}

// Replaces the document with the records of a file. A file refused for its size leaves the current
// document untouched; one that cannot be read or parsed leaves an empty document. Filtering,
// sorting and updating the views stay with the caller.
bool CGebDoc::LoadFile(const std::string &path, bool refuseEmpty) {
    const std::optional<std::uint64_t> size = fileSizeOf(path);
    if (size && *size >= kFileSizeLimit) {
        m_services.prompter.Tell(Text(44424), ui::Severity::Error, Text(kTextError));
        return false;
    }
    // The bound matches the check above, since a file of exactly kFileSizeLimit bytes is refused
    // there too. It also catches a file whose size was not available or that grew in between.
    const platform::FileContents file = platform::readWholeFile(path, kFileSizeLimit - 1);
    if (file.status == platform::ReadStatus::TooLarge) {
        m_services.prompter.Tell(Text(44424), ui::Severity::Error, Text(kTextError));
        return false;
    }
    NewDocument(m_title);
    // With refuseEmpty a file that parses but holds no record counts as a failure. WriteFile
    // passes false, because saving an empty selection is allowed.
    if (!file.ok() || !m_read.LoadText(file.bytes) || (refuseEmpty && m_read.Count() == 0)) {
        data::Trace(kTag, "LoadFile(): the file gives no records");
        // Drops whatever a failed LoadText may already have added.
        m_read.Reset();
        m_services.prompter.Tell(WithPath(44408, path), ui::Severity::Error, Text(kTextError));
        return false;
    }
    m_holdsFile = path;
    return true;
}

bool CGebDoc::OnOpenDocument(const std::string &path) {
    data::Trace(kTag, "Serialize()");
    if (!LoadFile(path, true)) {
        // The failed load may have emptied the document, so the views must be told here as well.
        UpdateViews();
        return false;
    }
    m_title = path;
    // Has to follow LoadFile, which clears m_path through NewDocument.
    m_path = path;
    RefreshAfterLoad();
    return true;
}

// Tells the caller whether it may discard the document. After Yes the modified mark decides: a
// cancelled or failed save, or one that wrote only the filtered records, leaves it set and so
// stops the caller.
bool CGebDoc::SaveModified() {
    if (!m_modified)
        return true;
    switch (m_services.prompter.Ask(Text(44409), ui::Buttons::YesNoCancel, ui::Severity::Question,
                                    Text(kTextInformation))) {
    case ui::Answer::No: return true;
    case ui::Answer::Yes: OnFileSaveAs(); return !m_modified;
    default: return false;
    }
}

void CGebDoc::RebuildShown() {
    m_filtered.Filter(m_read, m_services.totals);
    m_displayed.Summarize(m_filtered, m_context.summaryKind);
}

void CGebDoc::SortDisplayed(bool force) { m_displayed.Sort(m_settings.sortKey, m_settings.sortDirection, force); }

// The order matters: the rebuilt list decides which columns exist, CheckSortKey then picks a key
// that is among them, and only then is the list sorted.
void CGebDoc::Refresh(bool resetSummary) {
    if (resetSummary)
        m_context.summaryKind = 0;
    RebuildShown();
    CheckSortKey();
    SortDisplayed(true);
}

void CGebDoc::RefreshAfterLoad() {
    // A negative limit is raised to 0 before the cast; -1 would otherwise become a huge unsigned
    // number and the message would never appear.
    if (m_read.Count() > static_cast<std::size_t>(std::max(0, m_context.displayLimit)))
        m_services.prompter.Tell(Text(44421), ui::Severity::Information, Text(kTextInformation));
    m_context.filter.flags &= ~kFilterOn;
    Refresh(true);
    MergeColumns(m_read.Presence());
    UpdateViews();
}

// Adds the columns to the defaults that stand in while the document is empty. MSN and the
// direction, kind and client columns exclude each other there: the newly present side removes the
// other, and MSN wins if both are present. With neither present, nothing is removed.
void CGebDoc::MergeColumns(std::uint32_t presence) {
    std::uint32_t &word = m_context.defaultFlags;
    word |= presence & ~0xFFu;
    constexpr std::uint32_t clientColumns = kPresentDirection | kPresentKind | kPresentClient;
    if (presence & kPresentMsn)
        word &= ~clientColumns;
    else if (presence & clientColumns)
        word &= ~kPresentMsn;
}

// Replaces a sort key whose column the displayed list lacks, for instance after a summary. An
// empty list keeps the key, since it says nothing about columns. The caller must sort afterwards.
void CGebDoc::CheckSortKey() {
    const std::uint32_t presence = m_displayed.Presence();
    if ((presence & Bit(m_settings.sortKey)) || m_displayed.Count() == 0)
        return;
    // Preference runs from group over key 1 to units; failing these, the lowest key present is
    // taken.
    if (presence & kPresentGroup)
        m_settings.sortKey = 10;
    else if (presence & Bit(1))
        m_settings.sortKey = 1;
    else if (presence & kPresentUnits)
        m_settings.sortKey = 12;
    else
        for (int key = 0; key <= 14; ++key)
            if (presence & Bit(key)) {
                m_settings.sortKey = key;
                break;
            }
}

// A negative key sorts again with the present settings. Otherwise choosing the current key flips
// the direction and a new key starts with direction 0.
void CGebDoc::SortBy(int key) {
    data::Trace(kTag, "SortBy()");
    Wait(true);
    if (key < 0) {
        SortDisplayed(true);
    } else {
        // Folds keys onto the ones used for sorting before the comparison below. With key 12
        // current, a call with 13 becomes 12 and so flips the direction.
        if (key > 14)
            key = 1;
        else if (key == 11)
            key = 10;
        else if (key == 13 || key == 14)
            key = 12;
        if (key == m_settings.sortKey) {
            m_settings.sortDirection = m_settings.sortDirection ? 0 : 1;
        } else {
            m_settings.sortKey = key;
            m_settings.sortDirection = 0;
        }
        SortDisplayed(false);
    }
    Wait(false);
    UpdateViews();
}

// Summarizes from m_filtered, not from the displayed list, so one kind can follow another without
// loss. An unchanged kind returns early, which is why OnReadSums sets -1 first.
void CGebDoc::SummarizeBy(int kind) {
    if (kind == m_context.summaryKind)
        return;
    data::Trace(kTag, "SummarizeBy()");
    Wait(true);
    m_context.summaryKind = kind;
    m_displayed.Summarize(m_filtered, kind);
    CheckSortKey();
    SortDisplayed(true);
    Wait(false);
    UpdateViews();
}

void CGebDoc::UpdateAmounts() {
    m_read.UpdateAmounts();
    m_filtered.UpdateAmounts();
    m_displayed.UpdateAmounts();
}

// Appends a finished read-out to m_read and shows it. The filter is switched off before the
// refresh so that it cannot hide the new records, while the summary kind is kept. A batch that is
// reading moves on to kBatchRead even if no record came.
void CGebDoc::TakeRecords(CChargeRecList &readOut) {
    data::Trace(kTag, "TakeRecords()");
    m_read.SetOwning(true);
    m_read.AppendList(readOut);
    if (!IsEmpty()) {
        m_modified = true;
        MergeColumns(m_read.Presence());
    }
    m_context.filter.flags &= ~kFilterOn;
    Refresh(false);
    UpdateViews();
    if (m_services.batchState == kBatchReading)
        m_services.batchState = kBatchRead;
}

bool CGebDoc::ReadRecordsIntoNew(const std::string &title) {
    // The read-out runs before NewDocument, so the old document survives if it gives no list.
    std::unique_ptr<CChargeRecList> records = m_services.readOut.Run(false);
    if (!records)
        return false;
    NewDocument(title);
    TakeRecords(*records);
    return true;
}

void CGebDoc::ReadIntoNew() {
    data::Trace(kTag, "ReadIntoNew()");
    if (MasterFileActive()) {
        const std::string master = m_settings.masterFilePath;
        if (m_services.checkPassword() && ReadRecordsIntoNew(master)) {
            // NewDocument has cleared m_holdsFile, so ChooseWriteMode appends here and the records
            // already in the master file are kept.
            WriteFile(master);
            return;
        }
    } else if (SaveModified() && m_services.checkPassword()) {
        ReadRecordsIntoNew(Text(44406));
    }
    // Ends the batch when the user or the password check stopped the reading. After a successful
    // read TakeRecords has already set kBatchRead, and this call changes nothing.
    EndBatchRead(false);
}

void CGebDoc::OnReadCharges() {
    data::Trace(kTag, "OnReadCharges()");
    // There are no single charges here to append to, so the read-out starts a new document without
    // asking for a target.
    if (IsEmpty() || IsSumCounterDoc()) {
        ReadIntoNew();
        return;
    }
    if (!MasterFileActive()) {
        const ReadOutTarget target = m_services.dialogs.AskReadOutTarget();
        if (target == ReadOutTarget::NewFile) {
            ReadIntoNew();
            return;
        }
        if (target == ReadOutTarget::Cancel) {
            EndBatchRead(false);
            return;
        }
    }
    std::unique_ptr<CChargeRecList> records;
    if (m_services.checkPassword())
        records = m_services.readOut.Run(false);
    if (records) {
        const std::size_t before = m_read.Count();
        m_read.AppendList(*records);
        // A read-out without new records leaves the modified mark, filter and view as they are.
        if (m_read.Count() > before) {
            m_modified = true;
            MergeColumns(m_read.Presence());
            m_context.filter.flags &= ~kFilterOn;
            Refresh(false);
            UpdateViews();
        }
        if (MasterFileActive())
            WriteFile(m_settings.masterFilePath);
    }
    // The batch must end either way, also with the master file open.
    EndBatchRead(records != nullptr);
}

// Acts only while the batch is reading, so calling it outside a batch or after the state has moved
// on does no harm.
void CGebDoc::EndBatchRead(bool read) {
    if (m_services.batchState == kBatchReading)
        m_services.batchState = read ? kBatchRead : kBatchNone;
}

void CGebDoc::OnReadSums() {
    data::Trace(kTag, "OnReadSums()");
    if (!SaveModified() || !m_services.checkPassword())
        return;
    std::unique_ptr<CChargeRecList> records = m_services.readOut.Run(true);
    if (!records)
        return;
    NewDocument(Text(44406));
    m_read.SetOwning(true);
    m_read.AppendList(*records);
    // Sums without the key 1 column do not mark the document as modified.
    if (m_read.Presence() & Bit(1)) {
        m_modified = true;
        MergeColumns(m_read.Presence());
    }
    m_context.filter.flags &= ~kFilterOn;
    // RebuildShown is still needed before SummarizeBy, because that one summarizes m_filtered
    // without filtering m_read again.
    m_context.summaryKind = -1; // so that kind 0 is taken afresh
    RebuildShown();
    SummarizeBy(0);
    UpdateViews();
}

void CGebDoc::OnFilterOn() {
    data::Trace(kTag, "OnFilterOn()");
    // An empty document has no columns of its own, so the filter dialog gets the default ones.
    const std::uint32_t word = IsEmpty() ? m_context.defaultFlags : m_read.Presence();
    if (!m_services.dialogs.RunFilter(word))
        return;
    Wait(true);
    Refresh(false);
    Wait(false);
    if (!IsEmpty())
        UpdateViews();
}

void CGebDoc::OnFilterOff() {
    data::Trace(kTag, "OnFilterOff()");
    m_context.filter.flags &= ~kFilterOn;
    Wait(true);
    Refresh(false);
    Wait(false);
    if (!IsEmpty())
        UpdateViews();
}

void CGebDoc::OnFileSave() {
    if (!m_path.empty())
        WriteFile(m_path);
    else
        OnFileSaveAs();
}

void CGebDoc::OnFileSaveAs() {
    data::Trace(kTag, "OnFileSaveAs()");
    const std::optional<std::string> path =
        m_services.chooser.ChooseSave("Speichern unter", "Textdateien (*.txt);;Alle Dateien (*)", m_path);
    if (!path)
        return;
    // Title and path change only after a successful write, so a failed or cancelled save keeps the
    // document under its former name.
    if (WriteFile(*path)) {
        m_title = *path;
        m_path = *path;
        if (m_services.addRecentFile)
            m_services.addRecentFile(*path);
    }
}

// Chooses between replacing and extending the target; no value means the user cancelled.
std::optional<CGebDoc::WriteMode> CGebDoc::ChooseWriteMode(const std::string &path, bool allWritten) {
    if (MasterFileActive() && path == m_settings.masterFilePath) {
        // Overwritten only with the whole master file and all new records in hand.
        if (allWritten && m_holdsFile == path)
            return WriteMode::Overwrite;
        return WriteMode::Append;
    }
    // Appending to a missing file simply creates it, as WriteFile then starts from no old bytes.
    if (!fileSizeOf(path))
        return WriteMode::Append;
    // A batch run adds to an existing file without opening the question dialog.
    if (m_services.batchState == kBatchWriting)
        return WriteMode::Append;
    switch (m_services.dialogs.AskFileExists(path)) {
    case FileExistsChoice::Overwrite: return WriteMode::Overwrite;
    case FileExistsChoice::Append: return WriteMode::Append;
    case FileExistsChoice::Cancel: break;
    }
    return std::nullopt;
}

// The column choice follows m_filtered, the list that is written, whereas the sum counter test
// looks at everything read.
std::uint32_t CGebDoc::WriteColumnWord() const {
    if (IsSumCounterDoc())
        return kSumCounterColumns;
    return (m_filtered.Presence() & kPresentDirection) ? kDirectionColumns : kMsnColumns;
}

bool CGebDoc::WriteFile(const std::string &path) {
    data::Trace(kTag, "WriteFile()");
    bool allWritten = true;
    // Fewer filtered than read records means that some are hidden. Yes switches the filter off,
    // which rebuilds m_filtered with them; No writes only the visible ones; any other answer
    // cancels before the file is touched.
    if (m_filtered.Count() < m_read.Count()) {
        switch (m_services.prompter.Ask(Text(44410), ui::Buttons::YesNoCancel, ui::Severity::Question,
                                        Text(kTextInformation))) {
        case ui::Answer::Yes: OnFilterOff(); break;
        case ui::Answer::No: allWritten = false; break;
        default: return false;
        }
    }
    const std::optional<WriteMode> mode = ChooseWriteMode(path, allWritten);
    if (!mode)
        return false;

    Wait(true);
    std::string bytes;
    bool ok = true;
    // An append reads the old content and writes old and new together in one atomic save, so a
    // failure does not leave half a line at the end of the file.
    if (*mode == WriteMode::Append) {
        const platform::FileContents old = platform::readWholeFile(path, kFileSizeLimit - 1);
        if (old.ok())
            bytes = old.bytes;
        else if (old.status != platform::ReadStatus::Missing)
            ok = false; // never replace a file that could not be read whole
    }
    if (ok) {
        // Room for 10 records adds 2101 bytes to the old content, which spares repeated copying as
        // the text grows.
        bytes.reserve(bytes.size() + m_filtered.Count() * kLineBytes + 1);
        m_filtered.WriteText(&bytes, WriteColumnWord());
        ok = platform::saveFileAtomically(path, bytes);
    }
    Wait(false);

    if (m_services.batchState == kBatchWriting)
        m_services.batchState = ok ? kBatchWritten : kBatchNone;
    if (!ok) {
        data::Trace(kTag, "WriteFile(): the file could not be written");
        m_services.prompter.Tell(WithPath(44407, path), ui::Severity::Error, Text(kTextError));
        return false;
    }
    // Loading the file now would drop the records the filter hides, so the document stays as it
    // is.
    if (!allWritten)
        return true; // the document keeps every record and stays modified
    // LoadFile clears m_path, so title and path are set aside and put back. OnFileSaveAs takes
    // over the new name itself.
    m_modified = false;
    // Show the whole file, the old records of an append too.
    const std::string title = m_title, documentPath = m_path;
    const bool loaded = LoadFile(path, false);
    m_title = title;
    m_path = documentPath;
    if (!loaded) {
        UpdateViews();
        return false;
    }
    RefreshAfterLoad();
    return true;
}

// Makes a file the master file only once it is usable: one with content must load, an empty one is
// taken as it is, and a missing one is created. Every failure returns before the setting is
// changed.
void CGebDoc::OnSelectMasterFile() {
    data::Trace(kTag, "OnSelectMasterFile()");
    std::string start = m_settings.masterFilePath;
    if (!start.empty())
        start = std::filesystem::path(start).parent_path().string();
    const std::optional<std::string> chosen = m_services.chooser.ChooseOpen("Stammdatei selektieren/erstellen", "Stammdatei (*.MST)", start);
    if (!chosen)
        return;
    std::string path = *chosen;
    // "anlage" becomes "anlage.MST", while a name with another extension is left alone.
    if (std::filesystem::path(path).extension().empty())
        path += ".MST";
    if (const std::optional<std::uint64_t> size = fileSizeOf(path)) {
        if (*size >= kFileSizeLimit) {
            m_services.prompter.Tell(Text(44424), ui::Severity::Error, Text(kTextError));
            return;
        }
        if (*size > 0) {
            if (!LoadFile(path, true))
                return;
            m_title = path;
            m_path.clear();
            RefreshAfterLoad();
        }
    } else if (!platform::saveFileAtomically(path, {})) {
        m_services.prompter.Tell(WithPath(44407, path), ui::Severity::Error, Text(kTextError));
        return;
    }
    m_settings.masterFilePath = path;
}

bool CGebDoc::OnCommand(int id) {
    for (const KeyedCommand &command : kSortCommands)
        if (command.id == id) {
            SortBy(command.key);
            return true;
        }
    for (const KeyedCommand &command : kSummaryCommands)
        if (command.id == id) {
            SummarizeBy(command.key);
            return true;
        }
    switch (id) {
    case kCmdReadCharges: OnReadCharges(); return true;
    case kCmdReadSums: OnReadSums(); return true;
    case kCmdFilterOn: OnFilterOn(); return true;
    case kCmdFilterOff: OnFilterOff(); return true;
    case kCmdFileSave: OnFileSave(); return true;
    case kCmdFileSaveAs: OnFileSaveAs(); return true;
    case kCmdSelectMasterFile: OnSelectMasterFile(); return true;
    // SortBy flips the direction when given the current key, so it is called only if the direction
    // differs; otherwise choosing Ascending twice would end in descending order.
    case kCmdSortAscending:
        if (m_settings.sortDirection)
            SortBy(m_settings.sortKey);
        return true;
    case kCmdSortDescending:
        if (!m_settings.sortDirection)
            SortBy(m_settings.sortKey);
        return true;
    default: return false;
    }
}

// Mirrors OnCommand without changing anything: the first value enables the command and the second
// checks it. An id not handled here gives no value.
std::optional<CommandState> CGebDoc::UpdateCommand(int id) const {
    const std::uint32_t shown = IsEmpty() ? m_context.defaultFlags : m_displayed.Presence();
    for (const KeyedCommand &command : kSortCommands)
        if (command.id == id) {
            std::uint32_t column = Bit(command.key);
            // CheckSortKey picks key 10 for the group column as well, so either column enables
            // this command.
            if (command.key == 10)
                column |= kPresentGroup;
            return CommandState{(shown & column) != 0, command.key == m_settings.sortKey};
        }
    // Summary kinds are judged by the filtered records, because the displayed list may already be
    // summarized and lack the columns another kind needs.
    const std::uint32_t filtered = IsEmpty() ? m_context.defaultFlags : m_filtered.Presence();
    for (const KeyedCommand &command : kSummaryCommands)
        if (command.id == id) {
            bool enabled = true;
            switch (command.key) {
            case 1: enabled = (filtered & kPresentSubscriber) && !IsSumCounterDoc(); break;
            case 2: enabled = filtered & kPresentMsn; break;
            case 3:
            case 4: enabled = filtered & kPresentExternal; break;
            case 5: enabled = filtered & kPresentClient; break;
            default: break;
            }
            return CommandState{enabled, command.key == m_context.summaryKind};
        }
    switch (id) {
    case kCmdSortAscending: return CommandState{true, m_settings.sortDirection == 0};
    case kCmdSortDescending: return CommandState{true, m_settings.sortDirection != 0};
    case kCmdFilterOn: return CommandState{true, (m_context.filter.flags & kFilterOn) != 0};
    case kCmdFilterOff: return CommandState{true, (m_context.filter.flags & kFilterOn) == 0};
    case kCmdFileSave:
    case kCmdFileSaveAs: return CommandState{!IsEmpty(), false};
    case kCmdReadSums: return CommandState{(m_context.defaultFlags & kPresentMsn) == 0, false};
    default: return std::nullopt;
    }
}

} // namespace charges
