/*
 * Extends the rows of subscriber and door-intercom lists with texts from related records.
 * Subscribers find their port by building port ids from their own index bytes. Switch contacts
 * follow an id that depends on their variant, and a link that can't be resolved adds no text, so
 * the row itself stays.
 */
#include "config/lists/subscriber_lists.h"

#include <cstdio>

#include "config/lists/port_lists.h"
#include "data/all/cdata_all.h"
#include "data/object_id.h"
#include "data/records/end_point_int.h"
#include "data/records/end_points.h"
#include "data/records/ports.h"
#include "data/records/signal_contacts.h"
#include "data/records/tln_lst.h"

namespace lists {

namespace {
constexpr int kToSubscriber = 4;
constexpr int kToExternalNumber = 5;
constexpr int kToDoorBell = 6;
constexpr int kExtPp = 2;

std::string Index(int value)
{
    // The buffer fits the longest int exactly: 11 characters, 4 around them and the terminator
    // make 16. A value of 3 gives " 03:  ".
    char text[16];
    std::snprintf(text, sizeof text, " %02d:  ", value);
    return text;
}
} // namespace

std::string CutBehindLastBlank(const std::string &text)
{
    // "Tor Nord 2" becomes "Tor Nord ", with the blank kept. "Tor" has no blank and becomes "T";
    // an empty text stays empty.
    const std::size_t blank = text.rfind(' ');
    return text.substr(0, blank == std::string::npos ? 1 : blank + 1);
}

std::vector<editors::ListRow> IntTlnListLogic::Rows()
{
    std::vector<editors::ListRow> rows;
    if (CData_LstData *list = List())
        for (CData *record : editors::RecordsOf(*list)) {
            const std::uint32_t id = record->GetId();
            const int a = ObjectId::IndexA(id);
            const int b = ObjectId::IndexB(id);
            // The same index bytes are tried as an a/b port and as an S0 port. A lookup that gives
            // null leaves its part out of the cells below.
            const CData *ab = m_data.Ports().Get(ObjectId::Make(ObjType::PortAb, a, b));
            const CData *s0 = m_data.Ports().Get(ObjectId::Make(ObjType::PortS0, a, b));
            editors::ListRow row{editors::RecordCells(*record), id};
            // Cells 0 and 1 are written without further checks, so the row must have at least two.
            row.cells.resize(std::max<std::size_t>(row.cells.size(), 2));
            // The record's own text is added only behind an S0 port; for an a/b port the port's
            // text is enough.
            row.cells[0] = "  " + (ab ? ab->GetColumnText(0) : std::string()) +
                           (s0 ? s0->GetColumnText(0) + " " + record->GetColumnText(0) : std::string());
            row.cells[1] = "  " + (ab ? ab->GetColumnText(2) : std::string()) +
                           (s0 ? s0->GetColumnText(6) : std::string());
            rows.push_back(std::move(row));
        }
    editors::KeepOneRow(rows);
    return rows;
}

std::string TfeListLogic::ContactTarget(const CData_SignalOut &contact)
{
    switch (contact.eSignalOutVariant) {
    case kToSubscriber:
        return "  " + contact.sMsnInt;
    case kToExternalNumber: {
        const CData *assignment = m_data.EndPoints().Get(contact.uiIdEndPointExtS0);
        // This covers a null result as well as a record of another class, so the assignment can be
        // used freely afterwards.
        if (!dynamic_cast<const CData_EndPointExtS0 *>(assignment))
            return {};
        const CData_PortS0 *port = S0PortOf(m_data, assignment->GetId());
        if (!port || (port->ePortType == kExtPp && port->iPpLen == 0))
            return {};
        // IndexC counts from 0 but is shown from 1, so index 0 appears as " 01:  ".
        return "  " + port->GetColumnText(0) + Index(ObjectId::IndexC(assignment->GetId()) + 1) +
               port->GetColumnText(4) + port->GetColumnText(5) + assignment->GetColumnText(2);
    }
    case kToDoorBell: {
        CData_LstData *list = List();
        // The bell is looked up in this page's own list, not in the whole data, so without a list
        // there is no target.
        const CData *bell = list ? list->Get(contact.uiIdTlnLstTfe) : nullptr;
        if (!dynamic_cast<const CData_TlnLst *>(bell))
            return {};
        return "  " + CutBehindLastBlank(bell->GetColumnText(0));
    }
    default:
        return {};
    }
}

std::vector<editors::ListRow> TfeListLogic::Rows()
{
    std::vector<editors::ListRow> rows;
    if (CData_LstData *list = List())
        for (CData *record : editors::RecordsOf(*list)) {
            editors::ListRow row{editors::RecordCells(*record), record->GetId()};
            // The target goes behind the text the cell already has; a row with fewer than three
            // cells is left alone.
            if (auto *contact = dynamic_cast<CData_SignalOut *>(record); contact && row.cells.size() > 2)
                row.cells[2] += ContactTarget(*contact);
            rows.push_back(std::move(row));
        }
    editors::KeepOneRow(rows);
    return rows;
}

} // namespace lists
