#pragma once
// CPhoneSetInterface: which of the five ways to the PABX the user chose (the interface word), kept
// in "Preferences"/"Phone set interface", and the dispatch of each request to that interface's
// class. The classes live with their media; the program hands in a factory that makes them, so a
// word whose class this build lacks gives 1 without a dialog, as a word that names none does.

#include "platform/app_profile.h"
#include "platform/strings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace lcr {

class CTarifloadDoc;

enum InterfaceWord : std::uint32_t {
    kInterfaceV24 = 0x100,     // serial line, ASCII records
    kInterfaceCti = 0x200,     // computer-telephony link
    kInterfaceSvc = 0x400,     // client service library
    kInterfaceRegFile = 0x800, // registry values and a file for an LCR on the PC
    kInterfacePortV24 = 0x2000 // serial link protocol library
};
// The feature word's bit for the router variant of the service-library interface.
inline constexpr std::uint32_t kFeatureRouter = 0x1000;

bool IsInterfaceWord(std::uint32_t word);

// One interface class's five operations (each returns its own result codes).
class PhoneSetInterfaceClass {
public:
    virtual ~PhoneSetInterfaceClass() = default;
    // 0: the dialog ended with OK and the table was read back into `readBack`.
    virtual int SendLCRData(CTarifloadDoc &doc, CTarifloadDoc &readBack) = 0;
    virtual int ReceiveLCRData(CTarifloadDoc &target) = 0;
    virtual int RequestLCRDownload(CTarifloadDoc &target) = 0;
    virtual int TestInterface() = 0;
    virtual int ConfigInterface() = 0;
};

// Makes the class of an interface word; null when this build has none for it.
using InterfaceFactory = std::function<std::unique_ptr<PhoneSetInterfaceClass>(std::uint32_t word)>;

class CPhoneSetInterface {
public:
    CPhoneSetInterface() = default;
    // Selects the word: the profile's value, else the default from text 2001; a word with a bit
    // the feature word lacks gives the default. `persist`: the destructor writes the word back.
    void Attach(platform::AppProfile profile, std::uint32_t features, const platform::StringTable &texts,
                InterfaceFactory factory, bool persist);
    ~CPhoneSetInterface();
    CPhoneSetInterface(const CPhoneSetInterface &) = delete;
    CPhoneSetInterface &operator=(const CPhoneSetInterface &) = delete;

    int SetInterface(std::uint32_t word);
    std::uint32_t Interface() const { return m_word; }

    int SendLCRData(CTarifloadDoc &doc, CTarifloadDoc &readBack);
    int ReceiveLCRData(CTarifloadDoc &target);
    int RequestLCRDownload(CTarifloadDoc &target);
    int TestInterface(std::uint32_t word);
    int ConfigInterface(std::uint32_t word);

    static constexpr const char *kSection = "Preferences";
    static constexpr const char *kEntry = "Phone set interface";

private:
    std::unique_ptr<PhoneSetInterfaceClass> Make(std::uint32_t word) const;

    std::uint32_t m_word = 0;
    std::optional<platform::AppProfile> m_profile;
    InterfaceFactory m_factory;
    bool m_persist = false;
};

} // namespace lcr
