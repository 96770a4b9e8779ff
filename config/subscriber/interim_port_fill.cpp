/*
 * Builds the entries of two combo boxes from the configuration: the external ports, and the
 * numbers of one of them. Entry 0 carries id -1 and is preselected; the entries after it carry the
 * id of a real record, and the records themselves are only read.
 */
#include "config/subscriber/interim_port_fill.h"

#include <cstdio>

#include <QString>

#include "data/all/cdata_all.h"
#include "data/object_id.h"
#include "data/records/end_points.h"
#include "data/records/ports.h"
#include "ui/pabx_text.h"

namespace subscriber::interim {

namespace {
constexpr int kExtPmp = 1;
constexpr int kExtPp = 2;
} // namespace

ComboContent FillPortExt(CData_All &data)
{
    ComboContent content;
    content.entries.push_back({QString(), -1});
    content.selected = 0;
    CData_LstData &ports = data.Ports();
    for (CData *item = ports.GetFirst(); item; item = ports.GetNext())
        if (auto *port = dynamic_cast<CData_Port *>(item); port && (port->ePortType == kExtPmp || port->ePortType == kExtPp))
            content.entries.push_back({ui::QtText(port->GetColumnText(0)), static_cast<qint64>(port->GetId())});
    return content;
}

ComboContent FillPortMsnExt(CData_All &data, std::uint32_t portId)
{
    ComboContent content;
    // An id that is not an S0 port yields empty content, without even the first entry.
    auto *port = dynamic_cast<CData_PortS0 *>(data.GetData(portId));
    if (!port)
        return content;
    const std::string head = port->GetColumnText(4);
    const std::string direct = port->GetColumnText(5);
    content.entries.push_back({ui::QtText(head + direct), -1});
    content.selected = 0;
    // A non-empty column 5 ends the list at the port's own entry; otherwise entry 0 shows the head
    // alone.
    if (!direct.empty())
        return content;
    const bool noIndex = port->ePortType == kExtPp && port->iPpLen == 0;
    const int module = ObjectId::IndexA(portId), number = ObjectId::IndexB(portId);
    // The first index without a record ends the list, while a record with an empty text is only
    // skipped and keeps its index: texts at 0 and 2 give "00: " and "02: ".
    for (int index = 0; index <= 0xFF; ++index) {
        const std::uint32_t id = ObjectId::Make(ObjType::EndPointExtS0, module, number, index);
        auto *endPoint = dynamic_cast<CData_EndPointExtS0 *>(data.GetData(id));
        if (!endPoint)
            break;
        const std::string text = endPoint->GetColumnText(2);
        if (text.empty())
            continue;
        char prefix[8];
        std::snprintf(prefix, sizeof prefix, "%02d: ", index);
        content.entries.push_back({ui::QtText((noIndex ? std::string() : std::string(prefix)) + head + text),
                                   static_cast<qint64>(id)});
    }
    return content;
}

} // namespace subscriber::interim
