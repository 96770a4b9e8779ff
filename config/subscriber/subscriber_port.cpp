/*
 * Finds a port's facts from the subscriber's id: module and port are taken out of it and put into
 * the ids of the port records. Without an a/b record the three a/b facts stay false.
 */
#include "config/subscriber/subscriber_port.h"

#include "data/all/cdata_all.h"
#include "data/object_id.h"
#include "data/properties.h"
#include "data/records/ports.h"

namespace subscriber {

namespace {
constexpr int kAbPhone = 1;
}

SubscriberPort PortOf(CData_All &data, std::uint32_t subscriberId, const Properties &props)
{
    const int module = ObjectId::IndexA(subscriberId);
    const int port = ObjectId::IndexB(subscriberId);
    SubscriberPort facts;
    if (const auto *ab = dynamic_cast<const CData_PortAb *>(data.GetData(ObjectId::Make(ObjType::PortAb, module, port)))) {
        facts.doorIntercom = ab->IsTfe();
        facts.voiceMail = ab->IsVoiceMail();
        facts.phone = ab->ePortAbType == kAbPhone;
    }
    facts.s0Bus = data.GetData(ObjectId::Make(ObjType::PortS0, module, port)) != nullptr;
    // Both parts must match: with m_iPortMoh 2, port 2 of module 1 is not the input.
    facts.mohPort = module == 0 && port == props.m_iPortMoh;
    return facts;
}

} // namespace subscriber
