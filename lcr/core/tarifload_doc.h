#pragma once
// CTarifloadDoc, Tarifload's one document: the LCR settings, the exception
// numbers, the provider list with the user's selection, the LCR table image with
// its sections, the country texts and the custom providers.
//
// The pages read and change the members directly; the interfaces turn them into
// PABX records. A transfer fills a temporary document (temporary = true, which never
// touches "Provider.Lst") and OnNewLCRData takes its contents over. Results are the
// document's own codes (0 and 1 as each operation says); nothing throws.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "lcr/core/chain.h"
#include "lcr/core/custom_provider.h"
#include "lcr/core/document_file.h"
#include "lcr/core/document_host.h"
#include "lcr/core/lcr_image.h"
#include "lcr/core/nibbles.h"
#include "lcr/core/phone_set_interface.h"
#include "lcr/core/provider_record.h"
#include "platform/app_profile.h"

namespace lcr {

// The data server's dial-in number until the user sets one ("LCR Server Number").
inline constexpr const char *kDefaultLcrServerNumber = "01805123456";

// What Serialize stores into or loads from: the file's whole contents.
struct DocArchive {
    bool storing = false;
    std::string fileName;
    std::string bytes;
    bool refused = false; // set by a load that found no document in bytes
};

// "Provider.Lst": where it was read from, and whether the document may write it back.
struct ProviderListFile {
    enum class State {
        NotOpen, // none was found: one is written when the document has a list
        Open,    // read and taken: written back
        Refused, // found but not taken: left as it is
    };
    State state = State::NotOpen;
    std::filesystem::path readFrom;
};

class CTarifloadDoc {
public:
    // Which blocks a read through a router filled (OnNewLCRData takes only those).
    enum RouterBlock : unsigned {
        kReadBaseMode = 1,      // block 100: m_nBaseMode
        kReadRouterOptions = 2, // the router bytes of block 24: m_nBaseMode2, both base options
        kReadRmaSettings = 4,   // block 15: m_bRmaEnabled and the three RMA texts
    };

    explicit CTarifloadDoc(DocumentEnvironment environment = {}, bool temporary = false);
    ~CTarifloadDoc();
    CTarifloadDoc(const CTarifloadDoc &) = delete;
    CTarifloadDoc &operator=(const CTarifloadDoc &) = delete;

    const DocumentEnvironment &Environment() const { return m_environment; }

    // Document and file.
    bool OnNewDocument();
    void Serialize(DocArchive &ar);
    // The framework's open and save around Serialize; a failure has been told.
    bool OnOpenDocument(const std::filesystem::path &path);
    bool OnSaveDocument(const std::filesystem::path &path);
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

    // Provider list.
    int AnalyzeProviderList(Bytes buffer);
    void OnNewProviderList(const ProviderRecord *records, int count);
    int CheckProviderList();
    int OnNewLCRData(const CTarifloadDoc &source, bool tableOnly);
    int DeleteObsoleteChargeData();
    int GetProviderInfo(int block, std::string *name, std::uint16_t *info) const;

    // Custom providers.
    int OnNewCustomProviderData(CCustomProvider *edited, Bytes data);
    int DeleteCustomProvider();

    // LCR table image.
    static int CheckLCRTable(Bytes image);
    int OnNewLCRTable(Bytes image, bool updateViews);
    void OnNewProviderTable(Bytes image, std::size_t providerEnd);
    int ReorgProviderList();
    int OnNewInternationalNumTable(Bytes section);
    int OptimizeLCRTable();
    int GetEstimatedLCRTableSize(std::uint32_t *size) const;
    // Writes a refused image as it came to "err_lcr.bin" in the current folder, for inspection.
    void DumpRefusedImage(Bytes image) const;

    // The first charge block of a provider code (masked), or null.
    const std::uint8_t *FindChargeBlock(std::uint16_t maskedCode) const;
    // A data file of the program ("CountryN.dat", "lcr.bin", ...): the user's data folder
    // first, then the program folder; empty when neither has it.
    std::filesystem::path FindDataFile(std::string_view name) const;
    // Where it is written: the data folder (made when missing); empty when there is none.
    std::filesystem::path DataFileForWriting(std::string_view name) const;
    // The most providers that may be selected at once.
    int SelectionLimit() const { return int(m_environment.features & 0xFF); }

    CPhoneSetInterface m_PhoneSetInterface;
    bool m_bLcrEnabled = true;
    std::int32_t m_lCurrentItem = -1; // page index | item << 16; -1 none
    std::string m_strServerNumber;    // strings are Windows-1252 bytes
    std::string m_strExternPrefix;
    std::string m_strMsn;
    std::string m_strCarrierPrefix = "10";
    bool m_bPabxConnected = false;
    int m_nLcrMode = 2;
    bool m_bLcrMode2 = false;
    bool m_bPabxDownload = true;
    LcrDateTime m_dtSchedule;
    LcrDateTime m_dtReported;
    std::uint16_t m_wAvgConnMinutes = 1;
    std::uint16_t m_wAvgConnSeconds = 0;
    int m_nTotalFallbackDepth = 1;
    int m_nCarrierFallbackDepth = 1;
    CChainString *m_pExceptNumbers = nullptr;
    std::vector<std::uint8_t> m_pLcrTable; // empty: no image
    int m_nLcrTableLength = 0;
    int m_nProviders = 0;
    int m_nSelectedProviders = 0;
    int m_nChargeBlocks = 0;
    std::vector<ProviderRecord> m_pProviderList; // empty: no provider list
    const std::uint8_t *m_pZoneTable = nullptr;  // into m_pLcrTable
    int m_nZoneTableLength = 0;
    const std::uint8_t *m_pFixNumberTable = nullptr;
    int m_nFixNumberTableLength = 0;
    std::vector<const std::uint8_t *> m_ppChargeBlocks;
    ProviderListFile m_fileProviderList;
    std::vector<std::string> m_pCountryNames; // 300 once made
    int m_nFallbackMode = 1;
    bool m_bTableOptimized = false;
    const bool m_bTemporary;
    CCustomProvider *m_pCustomProviders = nullptr;
    LcrDateTime m_dtNow;
    int m_nBaseMode = 0;
    int m_nBaseMode2 = 0;
    bool m_bBaseOption1 = true;
    bool m_bBaseOption2 = true;
    bool m_bRmaEnabled = false;
    std::string m_strRma1, m_strRma2, m_strRma3;
    unsigned m_nRouterBlocksRead = 0; // RouterBlock bits

private:
    // Messages and questions; without a prompter a question is declined.
    void Tell(unsigned textId);
    bool AskOkCancel(unsigned textId);
    std::string Text(unsigned id) const;
    platform::AppProfile Profile() const;
    const platform::Clock &Clock() const;
    DocumentHost &Host() const;

    void ReadProviderListFile();
    void WriteProviderListFile();
    void LoadProfileValues();
    void ApplyDocumentFile(const DocumentFile &file);
    DocumentFile MakeDocumentFile() const;
    void ReplaceExceptNumbers(const CChainString *from);
    void DestroyCustomProviders();
    void UnlinkCustomProvider(CCustomProvider *provider);
    ProviderRecord *FindProvider(std::uint16_t maskedCode);

    void FreeLcrTable();
    // Points the section members and the charge-block array into m_pLcrTable.
    void BindSections();


    DocumentEnvironment m_environment;
    bool m_bModified = false;
    // Offsets of the sections within m_pLcrTable.
    std::size_t m_providerEndOffset = 0, m_fixOffset = 0, m_zoneOffset = 0, m_blocksOffset = 0;
};

} // namespace lcr
