/*
 * Copies settings, providers and table between the document and the current user's registry and
 * data folder, a small step per timer tick. OnTimer calls Step, which runs the handler of the
 * current phase; the handler sets the next phase and returns whether to go on, stop or fail. The
 * order is settings, providers, opening the table file, then its blocks. m_fd, m_offset and
 * m_total carry the open file from tick to tick, and CloseFile ends it on every outcome. A sent
 * table is written to a part file and gets its final name only when complete.
 */
#include "lcr/link/regfile_transfer.h"

#include "lcr/core/tarifload_doc.h"
#include "platform/app_profile.h"
#include "platform/folders.h"
#include "platform/registry.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lcr {

namespace {

using platform::RegistryRoot;
using platform::RegistryValue;
namespace registry = platform::registry;

// At one block per 50 ms tick, at most 20480 bytes move per second.
constexpr std::size_t kStepBytes = 1024;
constexpr RegistryRoot kRoot = RegistryRoot::CurrentUser;

bool WriteDword(const char *name, std::uint32_t value)
{
    return registry::write(kRoot, kPcLcrKey, name, RegistryValue::number(value));
}

// A value that is missing or unreadable does not reach `take`, so the document keeps what it had.
void ReadDword(const char *name, auto &&take)
{
    if (const auto value = registry::readDword(kRoot, kPcLcrKey, name))
        take(*value);
}

// A provider's two bytes: the code's first byte, the high nibble of its second, the flags
// shifted right by one (two bits: more would spill into the code).
std::uint8_t SecondByte(const ProviderRecord &record)
{
    return std::uint8_t((record.code[1] & 0xF0) | ((record.flags >> 1) & 0x03));
}

// 1 March 2024 gives 59 + 1 + 1 = 61, the last 1 for the leap day; in 2023 it is 60. The clamp
// keeps the table index in range.
int DayOfYear(const platform::WallTime &t)
{
    static constexpr int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
    return kBefore[std::clamp(t.month, 1, 12) - 1] + t.day + (leap && t.month > 2 ? 1 : 0);
}

} // namespace

// `most` limits the entries, counted as two bytes each. A code of 0x12 0x50 with flags 7 becomes
// 0x12 0x53. The bytes may include zeros, so the result is binary data and not text.
std::string EncodeActiveProviders(const std::vector<ProviderRecord> &records, int most)
{
    std::string value;
    for (const ProviderRecord &record : records)
        if (record.IsSelected() && int(value.size() / 2) < most) {
            value += char(record.code[0]);
            value += char(SecondByte(record));
        }
    return value;
}

std::vector<ProviderRecord> DecodeActiveProviders(std::string_view value)
{
    std::vector<ProviderRecord> records;
    // Comparing at + 1 with the size skips an odd last byte and copes with an empty value.
    for (std::size_t at = 0; at + 1 < value.size(); at += 2) {
        ProviderRecord record;
        const std::uint8_t second = std::uint8_t(value[at + 1]);
        record.code[0] = std::uint8_t(value[at]);
        record.code[1] = std::uint8_t(second & 0xF0);
        // Undoes the shift and sets the lowest bit, which the value does not store: 0x53 gives
        // code byte 0x50 and flags 3 * 2 + 1 = 7.
        record.flags = std::uint8_t((second & 0x0F) * 2 + 1);
        records.push_back(record);
    }
    return records;
}

RegFileTransfer::RegFileTransfer(TransferView &view, const platform::Clock &clock,
                                 const platform::StringTable &texts, std::filesystem::path folder)
    : TransferEngine(view, clock, texts), m_folder(std::move(folder))
{
    if (m_folder.empty())
        m_folder = platform::dataFolder() / "Drivers";
}

// A send broken off by destruction also loses its part file, through CloseFile.
RegFileTransfer::~RegFileTransfer()
{
    CloseFile();
}

// 14:05 on 1 March 2024 gives "14l061c05.dat". Two sends within one minute get the same name,
// which DoLCRTable allows for.
std::string RegFileTransfer::DataFileName(const platform::WallTime &local)
{
    char name[32];
    std::snprintf(name, sizeof name, "%02dl%03dc%02d.dat", local.hour, DayOfYear(local), local.minute);
    return name;
}

// The name comes from the registry and is joined to the folder to be opened or deleted, so a
// separator must not lead elsewhere. A zero character would cut the path short in the system
// calls.
bool RegFileTransfer::IsBareFileName(const std::string &name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

void RegFileTransfer::Start()
{
    Trace(1, "OnInitDialog()");
    if (Sending()) {
        m_view.SetTitle(kTextTitleSend);
        // Comes before the range is set, because the range depends on whether the table is empty.
        m_pDoc->DeleteObsoleteChargeData();
        SetProgressRange(m_pDoc->m_pLcrTable.empty() ? 2 : 102);
    } else {
        m_view.SetTitle(kTextTitleRead);
        // One each for settings and providers, 100 for the table.
        SetProgressRange(102);
    }
    SetProgress(0);
    // Fixed once for the whole transfer: the part file and its final name must agree although the
    // clock moves on between ticks.
    m_fileName = DataFileName(m_clock.localNow());
    m_view.Animate(Sending() ? kAnimationStoreSend : kAnimationStoreRead, true);
    SetPhase(kPhaseSettings);
    StartTimer(kTickMs);
}

void RegFileTransfer::OnTimer()
{
    const int result = Step();
    // The timer is set again only after a step that wants another, so completion and failure stop
    // the ticking.
    if (result == kContinue) {
        StartTimer(kTickMs);
        return;
    }
    if (result == kComplete) {
        CloseFile();
        EndDialog(kResultOk);
        return;
    }
    Trace(2, "error: state 0x" + Hex8(m_state));
    CloseFile();
    m_view.Animate(Sending() ? kAnimationStoreSend : kAnimationStoreRead, false);
    ShowFailure(m_state);
    // Comes last, since the trace and the failure message above use the state with the phase that
    // failed.
    SetPhase(0);
}

int RegFileTransfer::Step()
{
    switch (Phase()) {
    case kPhaseSettings:
        return DoSettings();
    case kPhaseProviders:
        return DoProvider();
    case kPhaseTableFirst:
        return DoLCRTableFirst();
    case kPhaseTable:
        return DoLCRTable();
    default:
        return kFailed;
    }
}

int RegFileTransfer::DoSettings()
{
    Trace(4, "DoSettings(State: 0x" + Hex8(m_state) + ")");
    CTarifloadDoc &doc = *m_pDoc;
    if (Sending()) {
        // The chain stops at the first value that cannot be written; those before it stay written.
        // The average time is stored in seconds: 2 minutes 30 seconds as 150.
        const bool written =
            WriteDword("Enabled", doc.m_bLcrEnabled ? 1 : 0) && WriteDword("TabChanged", 1) &&
            WriteDword("AverageConnTime", std::uint32_t(doc.m_wAvgConnMinutes) * 60 + doc.m_wAvgConnSeconds) &&
            WriteDword("TotalFallbackDepth", std::uint32_t(doc.m_nTotalFallbackDepth)) &&
            WriteDword("CarrierFallbackDepth", std::uint32_t(doc.m_nCarrierFallbackDepth)) &&
            registry::write(kRoot, kPcLcrKey, "OutsideLineAccess", RegistryValue::string(doc.m_strExternPrefix));
        if (!written) {
            TraceError("error writing the LCR settings");
            return kFailed;
        }
    } else {
        ReadDword("Enabled", [&](std::uint32_t v) { doc.m_bLcrEnabled = v != 0; });
        ReadDword("AverageConnTime", [&](std::uint32_t v) {
            // Only the low 16 bits are used, so the result is at most 1092 minutes 15 seconds; 150
            // gives 2 and 30 again.
            const std::uint16_t seconds = std::uint16_t(v & 0xFFFF);
            doc.m_wAvgConnMinutes = std::uint16_t(seconds / 60);
            doc.m_wAvgConnSeconds = std::uint16_t(seconds % 60);
        });
        ReadDword("TotalFallbackDepth", [&](std::uint32_t v) { doc.m_nTotalFallbackDepth = int(v); });
        ReadDword("CarrierFallbackDepth", [&](std::uint32_t v) { doc.m_nCarrierFallbackDepth = int(v); });
        if (const auto prefix = registry::readString(kRoot, kPcLcrKey, "OutsideLineAccess"))
            doc.m_strExternPrefix = prefix->substr(0, 255);
        const auto profile = platform::AppProfile::inRegistry("Dravo", doc.Environment().applicationName);
        doc.m_strServerNumber = profile.getString("Preferences", "LCR Server Number", kDefaultLcrServerNumber);
    }
    AdvanceProgress(1);
    SetPhase(kPhaseProviders);
    return kContinue;
}

int RegFileTransfer::DoProvider()
{
    Trace(4, "DoProvider(State: 0x" + Hex8(m_state) + ")");
    CTarifloadDoc &doc = *m_pDoc;
    if (Sending()) {
        const std::string active = EncodeActiveProviders(doc.m_pProviderList, doc.m_nSelectedProviders);
        const ProviderRecord *preselected = nullptr;
        // Should several records be preselected, the last one counts.
        for (const ProviderRecord &record : doc.m_pProviderList)
            if (record.IsPreselected())
                preselected = &record;
        // Without a preselected provider the PC's LCR must not keep the one of an earlier send.
        const bool written =
            (preselected ? WriteDword("PreselectedProvider", std::uint32_t(preselected->code[0]) * 256 +
                                                                 SecondByte(*preselected))
                         : registry::deleteValue(kRoot, kPcLcrKey, "PreselectedProvider")) &&
            registry::write(kRoot, kPcLcrKey, "ActiveProviderList", RegistryValue::binary(active));
        if (!written) {
            TraceError("error writing the provider list");
            return kFailed;
        }
    } else {
        const auto list = registry::readBinary(kRoot, kPcLcrKey, "ActiveProviderList");
        // Without at least one full entry the read ends here as a success, and no table is looked
        // for.
        if (!list || list->size() < 2)
            return kComplete;
        doc.m_pProviderList = DecodeActiveProviders(*list);
        // Decoded records all count as selected, so both counters are equal.
        doc.m_nProviders = doc.m_nSelectedProviders = int(doc.m_pProviderList.size());
    }
    AdvanceProgress(1);
    SetPhase(kPhaseTableFirst);
    return kContinue;
}

// An empty result stands both for a missing value and for one that is not a bare file name, so
// callers need a single test.
std::string RegFileTransfer::ExistingDataName() const
{
    const auto name = registry::readString(kRoot, kPcLcrKey, "Data");
    return name && IsBareFileName(*name) ? *name : std::string();
}

// Opens the file and fixes m_total for the blocks that follow. A send without a table, or a read
// without a usable one, completes here.
int RegFileTransfer::DoLCRTableFirst()
{
    Trace(4, "DoLCRTable(State: 0x" + Hex8(m_state) + ")");
    m_offset = 0;
    SetPhase(kPhaseTable);
    if (Sending()) {
        if (m_pDoc->m_pLcrTable.empty()) {
            Trace(4, "no lcr table to send: all done");
            return kComplete;
        }
        if (!platform::ensureFolder(m_folder, 0755))
            return kFailed;
        // Written beside its place and renamed at the end: a failed send leaves the old file whole.
        m_fd = ::open(PartPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (m_fd < 0) {
            TraceError("error creating " + m_fileName);
            return kFailed;
        }
        // The length the blocks count towards; it is at least 1, because an empty table has
        // returned above.
        m_total = m_pDoc->m_pLcrTable.size();
        return kContinue;
    }
    const std::string name = ExistingDataName();
    if (name.empty())
        return kComplete;
    // O_NOFOLLOW refuses a symbolic link in the file's place, and the check below, made on the
    // opened descriptor, admits regular files alone.
    m_fd = ::open((m_folder / name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        CloseFile();
        return kComplete; // a table that cannot be read is no table
    }
    m_total = std::size_t(st.st_size);
    // Given its full size now, so that DoLCRTable can read each block straight into its place.
    m_pDoc->m_pLcrTable.assign(m_total, 0);
    m_pDoc->m_nLcrTableLength = int(m_total);
    // Stopping at zero also keeps DoLCRTable from dividing by a total of zero.
    return m_total == 0 ? kComplete : kContinue;
}

int RegFileTransfer::DoLCRTable()
{
    if (m_fd < 0)
        return DoLCRTableFirst();
    // A table of 2500 bytes moves as 1024, 1024 and 452.
    const std::size_t n = std::min(kStepBytes, m_total - m_offset);
    std::uint8_t *at = m_pDoc->m_pLcrTable.data() + m_offset;
    const ssize_t moved = Sending() ? ::write(m_fd, at, n) : ::read(m_fd, at, n);
    // Fewer bytes than asked are accepted, and the next tick goes on from the new offset. None at
    // all is a failure, as when the file became shorter after its size was taken.
    if (moved <= 0 && n > 0) {
        TraceError(std::string(Sending() ? "error writing " : "error reading ") + m_fileName);
        return kFailed;
    }
    m_offset += std::size_t(moved);
    AdvanceProgress(int(std::size_t(moved) * 100 / m_total));
    Trace(4, std::to_string(moved) + " bytes transfered");
    if (m_offset < m_total)
        return kContinue;
    if (!Sending()) {
        CloseFile();
        return kComplete;
    }
    // The data is forced to disk before the rename gives it the final name.
    const bool stored = ::fsync(m_fd) == 0 && ::close(m_fd) == 0;
    // From here CloseFile does nothing, so the failure branch below removes the part file itself.
    m_fd = -1;
    if (!stored || ::rename(PartPath().c_str(), (m_folder / m_fileName).c_str()) != 0) {
        TraceError("error writing " + m_fileName);
        ::unlink(PartPath().c_str());
        return kFailed;
    }
    // Must be read before "Data" is overwritten below. When it equals the new name, the rename has
    // already replaced that file, and deleting it would remove the table just sent.
    const std::string old = ExistingDataName();
    if (old == m_fileName)
        Trace(4, "same file: " + old);
    else if (!old.empty())
        ::unlink((m_folder / old).c_str());
    if (!registry::write(kRoot, kPcLcrKey, "Data", RegistryValue::string(m_fileName)))
        return kFailed;
    return kComplete;
}

// Does nothing without an open file. For a read it just closes; for a send an open file means an
// unfinished one, so the part file goes too.
void RegFileTransfer::CloseFile()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    if (Sending())
        ::unlink(PartPath().c_str()); // nothing when it was renamed into place
}

std::filesystem::path RegFileTransfer::PartPath() const
{
    return m_folder / (m_fileName + ".part");
}

void RegFileTransfer::Cancel()
{
    Trace(1, "OnCancel()");
    // Closing first removes the part file of a cancelled send.
    CloseFile();
    if (!Ended())
        EndDialog(kResultCancel);
}

void RegFileTransfer::Retry()
{
    // This medium has nothing to try again: after a failure the user closes the dialog.
    Trace(1, "OnRetry()");
}

} // namespace lcr
