/*
 * Walks the end points once and makes a row for external S0 numbers that are filled in and whose
 * port qualifies, with the object id as row data. The first row is empty and carries -1, so that
 * no number can be picked too.
 */
#include "config/dialogs/msn_ext_fill.h"

#include <cstdio>

#include "data/all/cdata_all.h"
#include "data/object_id.h"
#include "data/records/end_points.h"
#include "data/records/ports.h"
#include "ui/pabx_text.h"

namespace dialogs {

namespace {
constexpr int kPortTypeExtS0Pp = 2;
} // namespace

ComboContent ComboFillMsnExtStandIn(CData_All &data)
{
    ComboContent content;
    content.entries.push_back({QString(), -1});
    CData_LstData &list = data.EndPoints();
    // GetNext takes no position, so the list itself keeps it; nothing in this loop may start
    // another walk over the same list.
    for (CData *item = list.GetFirst(); item; item = list.GetNext()) {
        auto *number = dynamic_cast<CData_EndPointExtS0 *>(item);
        if (!number || number->GetColumnText(2).empty())
            continue;
        const std::uint32_t id = number->GetId();
        auto *port = dynamic_cast<CData_PortS0 *>(
            data.GetData(ObjectId::Make(ObjType::PortS0, ObjectId::IndexA(id), ObjectId::IndexB(id))));
        // A point-to-point access without its number length has no numbers to ring.
        if (!port || (port->ePortType == kPortTypeExtS0Pp && port->iPpLen == 0))
            continue;
        char index[16];
        // Index 3 becomes " 03:  ", so two-digit indexes line up.
        std::snprintf(index, sizeof index, " %02d:  ", ObjectId::IndexC(id));
        const std::string text = port->GetColumnText(0) + index + port->GetColumnText(4) + port->GetColumnText(5) +
                                 number->GetColumnText(2);
        content.entries.push_back({ui::QtText(text), static_cast<qint64>(id)});
    }
    return content;
}

} // namespace dialogs
