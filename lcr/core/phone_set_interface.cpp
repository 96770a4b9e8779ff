#include "lcr/core/phone_set_interface.h"

#include "lcr/core/lcr_trace.h"

#include <cstdlib>

namespace lcr {

bool IsInterfaceWord(std::uint32_t word)
{
    switch (word) {
    case kInterfaceV24:
    case kInterfaceCti:
    case kInterfaceSvc:
    case kInterfaceRegFile:
    case kInterfacePortV24:
        return true;
    default:
        return false;
    }
}

void CPhoneSetInterface::Attach(platform::AppProfile profile, std::uint32_t features,
                                const platform::StringTable &texts, InterfaceFactory factory, bool persist)
{
    Trace(1, "CPhoneSetInterface::CPhoneSetInterface");
    const std::uint32_t fallback = std::uint32_t(std::strtoul(texts.text(2001).c_str(), nullptr, 10));
    std::uint32_t word = std::uint32_t(profile.getInt(kSection, kEntry, int(fallback)));
    if ((word & features) != word)
        word = fallback;
    m_word = word;
    m_profile = std::move(profile);
    m_factory = std::move(factory);
    m_persist = persist;
}

CPhoneSetInterface::~CPhoneSetInterface()
{
    if (m_persist && m_profile)
        m_profile->writeInt(kSection, kEntry, int(m_word));
}

int CPhoneSetInterface::SetInterface(std::uint32_t word)
{
    m_word = word;
    return 0;
}

std::unique_ptr<PhoneSetInterfaceClass> CPhoneSetInterface::Make(std::uint32_t word) const
{
    if (!IsInterfaceWord(word) || !m_factory) {
        Trace(2, "CPhoneSetInterface: no interface " + std::to_string(word));
        return nullptr;
    }
    return m_factory(word);
}

int CPhoneSetInterface::SendLCRData(CTarifloadDoc &doc, CTarifloadDoc &readBack)
{
    Trace(1, "CPhoneSetInterface::SendLCRData");
    auto target = Make(m_word);
    return target ? target->SendLCRData(doc, readBack) : 1;
}

int CPhoneSetInterface::ReceiveLCRData(CTarifloadDoc &target)
{
    Trace(1, "CPhoneSetInterface::ReceiveLCRData");
    auto object = Make(m_word);
    return object ? object->ReceiveLCRData(target) : 1;
}

int CPhoneSetInterface::RequestLCRDownload(CTarifloadDoc &target)
{
    Trace(1, "CPhoneSetInterface::RequestLCRDownload");
    auto object = Make(m_word);
    return object ? object->RequestLCRDownload(target) : 1;
}

int CPhoneSetInterface::TestInterface(std::uint32_t word)
{
    Trace(1, "CPhoneSetInterface::TestInterface");
    auto object = Make(word);
    return object ? object->TestInterface() : 1;
}

int CPhoneSetInterface::ConfigInterface(std::uint32_t word)
{
    Trace(1, "CPhoneSetInterface::ConfigInterface");
    auto object = Make(word);
    return object ? object->ConfigInterface() : 1;
}

} // namespace lcr
