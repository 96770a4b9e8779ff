#pragma once
// The transfer to and from an LCR that runs on the PC (CInterfaceRegFile): the settings and the
// active providers as values of the current user's key "Software\Dravo\Zedavo\LCR", the table
// image as a data file in the folder "Drivers" of the user's data folder, named in the value
// "Data". One step per 50 ms tick of the one timer.

#include "lcr/core/provider_record.h"
#include "lcr/link/transfer_engine.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lcr {

inline constexpr const char *kPcLcrKey = "Software\\Dravo\\Zedavo\\LCR";

// "ActiveProviderList": two bytes per selected provider record in list order, the code's first
// byte, then the high nibble of its second with the flags shifted right by one (two bits).
std::string EncodeActiveProviders(const std::vector<ProviderRecord> &records, int most);
// The records of a value: selected, flags from the low nibble, no name; an odd last byte is left.
std::vector<ProviderRecord> DecodeActiveProviders(std::string_view value);

class RegFileTransfer : public TransferEngine {
public:
    enum PhaseValue : std::uint32_t {
        kPhaseSettings = 0x10,
        kPhaseProviders = 0x20,
        kPhaseTableFirst = 0x30,
        kPhaseTable = 0x60,
    };
    static constexpr int kTickMs = 50;

    // `folder`: where the data files lie (none: "Drivers" in the user's data folder).
    RegFileTransfer(TransferView &view, const platform::Clock &clock, const platform::StringTable &texts,
                    std::filesystem::path folder = {});
    ~RegFileTransfer() override;

    void Start() override;
    void Cancel() override;
    void Retry() override;

    // The data file's name for a send at that local time: "%Hl%jc%M.dat".
    static std::string DataFileName(const platform::WallTime &local);
    // Whether a "Data" value may name a file of the folder: a bare name, not "." or "..".
    static bool IsBareFileName(const std::string &name);

protected:
    void OnTimer() override;
    const char *ClassName() const override { return "CInterfaceRegFile"; }

private:
    static constexpr int kContinue = 0, kComplete = 1, kFailed = -1;

    bool Sending() const { return Job() & kJobSend; }
    int Step();
    int DoSettings();
    int DoProvider();
    int DoLCRTableFirst();
    int DoLCRTable();
    void CloseFile();
    std::string ExistingDataName() const;
    std::filesystem::path PartPath() const;

    std::filesystem::path m_folder;
    std::string m_fileName;
    int m_fd = -1;
    std::size_t m_offset = 0, m_total = 0;
};

} // namespace lcr
