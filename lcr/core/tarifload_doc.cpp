#include "lcr/core/tarifload_doc.h"

#include <algorithm>
#include <memory>

#include "lcr/core/lcr_trace.h"
#include "lcr/core/tlangde_texts.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "ui/prompter.h"

namespace lcr {

namespace {

constexpr const char *kProviderListName = "Provider.Lst";
constexpr std::uint64_t kMaxProviderListSize = 1u << 20;
constexpr const char *kPreferences = "Preferences";

LcrDateTime DateTimeOf(const platform::WallTime &t) {
    return {std::uint16_t(t.day), std::uint16_t(t.month), std::uint16_t(t.year), std::uint16_t(t.minute),
            std::uint16_t(t.hour)};
}

DocumentHost &NoHost() {
    static DocumentHost host;
    return host;
}

} // namespace

CTarifloadDoc::CTarifloadDoc(DocumentEnvironment environment, bool temporary)
    : m_bTemporary(temporary), m_environment(std::move(environment)) {
    Trace(1, "CTarifloadDoc::CTarifloadDoc");
    m_dtSchedule = DateTimeOf(Clock().localNow());
    m_dtNow = m_dtSchedule;
    m_PhoneSetInterface.Attach(Profile(), m_environment.features,
                               m_environment.texts ? *m_environment.texts : TlangdeTable(), m_environment.interfaces,
                               !m_bTemporary);
    if (!m_bTemporary)
        ReadProviderListFile();
}

CTarifloadDoc::~CTarifloadDoc() {
    Trace(1, "CTarifloadDoc::~CTarifloadDoc");
    if (!m_bTemporary)
        WriteProviderListFile();
    DestroyChain(m_pExceptNumbers);
    DestroyCustomProviders();
}

void CTarifloadDoc::DestroyCustomProviders() {
    CChainLink *root = m_pCustomProviders;
    DestroyChain(root);
    m_pCustomProviders = nullptr;
}

// ---- environment ----

std::string CTarifloadDoc::Text(unsigned id) const {
    const platform::StringTable &table = m_environment.texts ? *m_environment.texts : TlangdeTable();
    return table.text(id);
}

void CTarifloadDoc::Tell(unsigned textId) {
    Trace(2, "message " + std::to_string(textId));
    if (m_environment.prompter)
        m_environment.prompter->Tell(Text(textId), ui::Severity::Error, m_environment.applicationName);
}

bool CTarifloadDoc::AskOkCancel(unsigned textId) {
    Trace(2, "question " + std::to_string(textId));
    return m_environment.prompter &&
           m_environment.prompter->Ask(Text(textId), ui::Buttons::OkCancel, ui::Severity::Question,
                                       m_environment.applicationName) == ui::Answer::Ok;
}

platform::AppProfile CTarifloadDoc::Profile() const {
    return platform::AppProfile::inRegistry("Dravo", m_environment.applicationName);
}

const platform::Clock &CTarifloadDoc::Clock() const {
    return m_environment.clock ? *m_environment.clock : platform::SystemClock::instance();
}

DocumentHost &CTarifloadDoc::Host() const { return m_environment.host ? *m_environment.host : NoHost(); }

std::filesystem::path CTarifloadDoc::FindDataFile(std::string_view name) const {
    const auto data = m_environment.dataFolder.empty() ? platform::dataFolder() : m_environment.dataFolder;
    const auto program =
        m_environment.programFolder.empty() ? platform::programFolder() : m_environment.programFolder;
    std::filesystem::path found = platform::findInFolder(data, name);
    return found.empty() ? platform::findInFolder(program, name) : found;
}

std::filesystem::path CTarifloadDoc::DataFileForWriting(std::string_view name) const {
    const auto data = m_environment.dataFolder.empty() ? platform::dataFolder() : m_environment.dataFolder;
    if (!platform::ensureFolder(data))
        return {};
    std::filesystem::path found = platform::findInFolder(data, name);
    return found.empty() ? data / std::string(name) : found;
}

// ---- "Provider.Lst" ----

void CTarifloadDoc::ReadProviderListFile() {
    const std::filesystem::path file = FindDataFile(kProviderListName);
    if (file.empty()) {
        Trace(2, "Provider.Lst not found");
        return;
    }
    m_fileProviderList.readFrom = file;
    platform::FileContents contents = platform::readWholeFile(file, kMaxProviderListSize);
    if (contents.status == platform::ReadStatus::TooLarge) {
        Trace(2, "Provider.Lst too large");
        m_fileProviderList.state = ProviderListFile::State::Refused;
        return;
    }
    if (!contents.ok()) {
        Trace(2, "Provider.Lst not read: " + contents.error);
        return;
    }
    const Bytes bytes(reinterpret_cast<const std::uint8_t *>(contents.bytes.data()), contents.bytes.size());
    m_fileProviderList.state =
        AnalyzeProviderList(bytes) ? ProviderListFile::State::Open : ProviderListFile::State::Refused;
}

void CTarifloadDoc::WriteProviderListFile() {
    using State = ProviderListFile::State;
    // A list that was not taken stays as the user had it.
    if (m_fileProviderList.state == State::Refused)
        return;
    if (m_fileProviderList.state == State::NotOpen && m_pProviderList.empty())
        return;
    const std::filesystem::path file = DataFileForWriting(kProviderListName);
    std::string error = "no data folder";
    const std::string bytes(reinterpret_cast<const char *>(m_pProviderList.data()),
                            m_pProviderList.size() * sizeof(ProviderRecord));
    if (file.empty() || !platform::saveFileAtomically(file, bytes, &error))
        Trace(2, "Provider.Lst not written: " + error);
}

int CTarifloadDoc::AnalyzeProviderList(Bytes buffer) {
    Trace(1, "CTarifloadDoc::AnalyzeProviderList");
    m_pProviderList.clear();
    m_nProviders = 0;
    m_nSelectedProviders = 0;
    if (buffer.size() % sizeof(ProviderRecord) != 0) {
        Trace(2, "provider list length " + std::to_string(buffer.size()) + " refused");
        return 0;
    }
    m_pProviderList.resize(buffer.size() / sizeof(ProviderRecord));
    std::copy(buffer.begin(), buffer.end(), reinterpret_cast<std::uint8_t *>(m_pProviderList.data()));

    ProviderRecord *national = nullptr;
    bool preselected = false;
    for (ProviderRecord &record : m_pProviderList) {
        ++m_nProviders;
        if (record.MaskedCode() == kNationalOperatorCode)
            national = &record;
        if (record.IsPreselected())
            preselected = true;
        if (!record.IsSelected())
            continue;
        // One place stays free for the national operator until a preselected provider is met.
        const int limit = SelectionLimit() - (preselected ? 0 : 1);
        if (m_nSelectedProviders < limit)
            ++m_nSelectedProviders;
        else
            record.flags &= ~ProviderRecord::kSelected;
    }
    Trace(2, std::to_string(m_nProviders) + " providers, " + std::to_string(m_nSelectedProviders) + " selected");
    if (!preselected) {
        if (national) {
            if (!national->IsSelected())
                ++m_nSelectedProviders;
            national->flags |= ProviderRecord::kSelected | ProviderRecord::kPreselected;
        } else {
            Trace(2, "no preselected provider");
        }
    }
    return 1;
}

void CTarifloadDoc::OnNewProviderList(const ProviderRecord *records, int count) {
    Trace(1, "CTarifloadDoc::OnNewProviderList");
    for (ProviderRecord &record : m_pProviderList)
        record.flags = 0;
    m_nSelectedProviders = 0;
    if (!records || count <= 0)
        return;
    for (int i = 0; i < count; ++i)
        if (ProviderRecord *own = FindProvider(records[i].MaskedCode()))
            own->flags = records[i].flags;
    // Counted afterwards: a code given twice must not count its provider twice.
    m_nSelectedProviders = int(std::count_if(m_pProviderList.begin(), m_pProviderList.end(),
                                             [](const ProviderRecord &r) { return r.IsSelected(); }));
}

ProviderRecord *CTarifloadDoc::FindProvider(std::uint16_t maskedCode) {
    auto it = std::find_if(m_pProviderList.begin(), m_pProviderList.end(),
                           [maskedCode](const ProviderRecord &r) { return r.MaskedCode() == maskedCode; });
    return it == m_pProviderList.end() ? nullptr : &*it;
}

int CTarifloadDoc::CheckProviderList() {
    Trace(1, "CTarifloadDoc::CheckProviderList");
    if (!m_pProviderList.empty())
        return 1;
    return Host().RunFirstDownload(*this) ? 1 : 0;
}

int CTarifloadDoc::GetProviderInfo(int block, std::string *name, std::uint16_t *info) const {
    Trace(1, "CTarifloadDoc::GetProviderInfo");
    if (m_nChargeBlocks == 0 || block < 0 || block >= int(m_ppChargeBlocks.size()))
        return 1;
    const std::uint16_t code = ChargeBlockCode(m_ppChargeBlocks[block]);
    for (const ProviderRecord &record : m_pProviderList) {
        if (record.MaskedCode() != code)
            continue;
        if (name)
            *name = record.Name();
        if (info)
            *info = std::uint16_t((record.code[1] & 0x0F) << 8 | record.flags);
        break;
    }
    return 0;
}

// ---- new document and takeover ----

void CTarifloadDoc::LoadProfileValues() {
    const platform::AppProfile profile = Profile();
    m_strServerNumber = profile.getString(kPreferences, "LCR Server Number", kDefaultLcrServerNumber);
    m_strExternPrefix = profile.getString(kPreferences, "Extern Call Prefix");
    m_strMsn = profile.getString(kPreferences, "MSN");
    m_bPabxConnected = profile.getInt(kPreferences, "PABX Connected", 0) != 0;
}

bool CTarifloadDoc::OnNewDocument() {
    Trace(1, "CTarifloadDoc::OnNewDocument");
    m_bModified = false;
    m_lCurrentItem = -1;
    LoadProfileValues();
    m_nLcrMode = 2;
    m_bLcrMode2 = false;
    m_bLcrEnabled = true;
    m_bPabxDownload = true;
    const LcrDateTime tomorrow = DateTimeOf(platform::toWallTime(Clock().epochMs() + 86400000, true));
    m_dtSchedule = tomorrow;
    m_wAvgConnMinutes = 1;
    m_wAvgConnSeconds = 0;
    m_nTotalFallbackDepth = 1;
    m_nCarrierFallbackDepth = 1;
    m_strCarrierPrefix = "10";
    m_nFallbackMode = 1;
    m_bTableOptimized = false;
    FreeLcrTable();
    DestroyChain(m_pExceptNumbers);
    DestroyCustomProviders();
    m_dtNow = tomorrow;
    m_nBaseMode = 0;
    m_nBaseMode2 = 0;
    m_bBaseOption1 = true;
    m_bBaseOption2 = true;
    m_bRmaEnabled = false;
    m_strRma1.clear();
    m_strRma2.clear();
    m_strRma3.clear();
    m_nRouterBlocksRead = 0;
    return true;
}

void CTarifloadDoc::ReplaceExceptNumbers(const CChainString *from) {
    DestroyChain(m_pExceptNumbers);
    for (const CChainString *e = from; e; e = e->m_pNext) {
        auto copy = std::make_unique<CChainString>();
        copy->m_strText = e->m_strText;
        copy->m_dwValue = e->m_dwValue;
        copy.release()->Link(m_pExceptNumbers);
    }
}

int CTarifloadDoc::OnNewLCRData(const CTarifloadDoc &source, bool tableOnly) {
    Trace(1, "CTarifloadDoc::OnNewLCRData");
    if (&source == this)
        return 0;
    WaitCursor wait(Host());
    Host().SetStatusText(Text(kTextTakingLcrData));
    m_lCurrentItem = -1;
    if (!tableOnly) {
        if (!source.m_strServerNumber.empty())
            m_strServerNumber = source.m_strServerNumber;
        const platform::AppProfile profile = Profile();
        m_strExternPrefix = profile.getString(kPreferences, "Extern Call Prefix");
        m_strMsn = profile.getString(kPreferences, "MSN");
        m_bPabxConnected = profile.getInt(kPreferences, "PABX Connected", 0) != 0;
        m_nLcrMode = source.m_nLcrMode;
        m_bLcrEnabled = source.m_bLcrEnabled;
        m_bLcrMode2 = source.m_bLcrMode2;
        m_bPabxDownload = source.m_bPabxDownload;
        m_strCarrierPrefix = source.m_strCarrierPrefix;
        m_dtSchedule = source.m_dtSchedule;
        m_dtReported = source.m_dtReported;
        m_wAvgConnMinutes = source.m_wAvgConnMinutes;
        m_wAvgConnSeconds = source.m_wAvgConnSeconds;
        m_nTotalFallbackDepth = std::clamp(source.m_nTotalFallbackDepth, 1, 10);
        m_nCarrierFallbackDepth = std::clamp(source.m_nCarrierFallbackDepth, 1, 4);
        ReplaceExceptNumbers(source.m_pExceptNumbers);
        // What a read through a router filled in.
        if (source.m_nRouterBlocksRead & kReadBaseMode)
            m_nBaseMode = source.m_nBaseMode;
        if (source.m_nRouterBlocksRead & kReadRouterOptions) {
            m_nBaseMode2 = source.m_nBaseMode2;
            m_bBaseOption1 = source.m_bBaseOption1;
            m_bBaseOption2 = source.m_bBaseOption2;
        }
        if (source.m_nRouterBlocksRead & kReadRmaSettings) {
            m_bRmaEnabled = source.m_bRmaEnabled;
            m_strRma1 = source.m_strRma1;
            m_strRma2 = source.m_strRma2;
            m_strRma3 = source.m_strRma3;
        }
    }
    int result = 0;
    const std::size_t length = std::min<std::size_t>(std::max(source.m_nLcrTableLength, 0), source.m_pLcrTable.size());
    if (length > 0) {
        if (OnNewLCRTable(Bytes(source.m_pLcrTable.data(), length), false) != 0)
            result = 1;
        else if (m_nChargeBlocks > 0)
            OnNewProviderList(source.m_pProviderList.data(),
                              std::min<int>(source.m_nProviders, int(source.m_pProviderList.size())));
    } else {
        FreeLcrTable();
    }
    Host().UpdateAllViews();
    Host().SetIdleStatus();
    return result;
}

int CTarifloadDoc::DeleteObsoleteChargeData() {
    Trace(1, "CTarifloadDoc::DeleteObsoleteChargeData");
    if (m_pLcrTable.empty() || m_nSelectedProviders == m_nChargeBlocks)
        return 1;
    std::vector<std::uint8_t> image(m_pLcrTable.begin(), m_pLcrTable.begin() + std::ptrdiff_t(m_blocksOffset));
    int copied = 0;
    for (const ProviderRecord &record : m_pProviderList) {
        if (!record.IsSelected())
            continue;
        if (const std::uint8_t *block = FindChargeBlock(record.MaskedCode())) {
            image.insert(image.end(), block, block + kChargeBlockSize);
            ++copied;
        }
    }
    m_pLcrTable = std::move(image);
    m_nLcrTableLength = int(m_pLcrTable.size());
    m_nChargeBlocks = copied;
    BindSections();
    m_lCurrentItem = -1;
    Host().UpdateAllViews();
    return 1;
}

} // namespace lcr
