/*
 * Turns the document's settings and provider list into the request bytes and the number to dial,
 * leaving the document unchanged.
 */
#include "lcr/download/server_request.h"

#include "lcr/core/tarifload_doc.h"

namespace lcr {

std::vector<std::uint8_t> BuildServerRequest(const CTarifloadDoc &doc, const std::string &equipmentName) {
    std::vector<std::uint8_t> request;
    // Upper bound: the 01 and two DD, plus two bytes per record, selected or not.
    request.reserve(3 + equipmentName.size() + 2 * doc.m_pProviderList.size());
    request.push_back(0x01);
    for (char c : equipmentName)
        request.push_back(std::uint8_t(c));
    request.push_back(0xDD);
    for (const ProviderRecord &record : doc.m_pProviderList) {
        if (!record.IsSelected())
            continue;
        request.push_back(record.code[0]);
        // The code's low half is replaced: D5 with flags 05 gives D0 | 02 = D2.
        request.push_back(std::uint8_t((record.code[1] & 0xF0) | (record.IsPreselected() ? 0x01 : 0) |
                                       ((record.flags & 0x04) ? 0x02 : 0)));
    }
    request.push_back(0xDD);
    return request;
}

std::string NumberToCall(const CTarifloadDoc &doc) {
    return doc.m_bPabxConnected ? doc.m_strExternPrefix + doc.m_strServerNumber : doc.m_strServerNumber;
}

} // namespace lcr
