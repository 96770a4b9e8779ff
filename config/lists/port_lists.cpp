/*
 * Builds the rows of port lists by walking the records, skipping those that don't belong and
 * rewriting some cells. Each Rows() ends with KeepOneRow(), so a missing list and one filtered
 * down to nothing are handled alike. Assignments find their S0 port through the two index bytes
 * that both ids share.
 */
#include "config/lists/port_lists.h"

#include "data/all/cdata_all.h"
#include "data/object_id.h"
#include "data/records/end_points.h"
#include "data/records/ports.h"

namespace lists {

namespace {
constexpr int kExtPmp = 1;
constexpr int kExtPp = 2;
} // namespace

CData_PortS0 *S0PortOf(CData_All &data, std::uint32_t id)
{
    const std::uint32_t portId = ObjectId::Make(ObjType::PortS0, ObjectId::IndexA(id), ObjectId::IndexB(id));
    // The cast gives null both for a missing record and for one of another class, so callers need
    // a single check.
    return dynamic_cast<CData_PortS0 *>(data.Ports().Get(portId));
}

std::vector<editors::ListColumn> PortListLogic::Columns()
{
    // A new record of the list's own type supplies the columns even when the list has records,
    // because the first record may be of a type that Rows() filters out.
    return List() ? ColumnsOfNew(ListId()) : std::vector<editors::ListColumn>{};
}

std::vector<editors::ListRow> PortListLogic::Rows()
{
    std::vector<editors::ListRow> rows;
    const int type = ObjectId::TypeOf(ListId());
    if (CData_LstData *list = List())
        for (CData *record : editors::RecordsOf(*list)) {
            if (type != ObjType::Port && ObjectId::TypeOf(record->GetId()) != type)
                continue;
            editors::ListRow row{editors::RecordCells(*record), record->GetId()};
            // The cell is rebuilt from columns 2 and 4 of the record; a record with fewer than
            // three cells keeps them as they are.
            if (row.cells.size() > 2)
                row.cells[2] = "  " + record->GetColumnText(2) + " " + record->GetColumnText(4);
            rows.push_back(std::move(row));
        }
    editors::KeepOneRow(rows);
    return rows;
}

std::uint32_t MsnListLogic::NumbersIdOf(const CData_PortS0 &port)
{
    const std::uint32_t id = port.GetId();
    switch (port.ePortType) {
    case kExtPmp: return ObjectId::Make(ObjType::PortS0Page10, ObjectId::IndexA(id), ObjectId::IndexB(id));
    case kExtPp: return ObjectId::Make(ObjType::PortS0Page11, ObjectId::IndexA(id), ObjectId::IndexB(id));
    // The 0 also serves as a filter: Rows() leaves out each port that gets it.
    default: return 0;
    }
}

std::vector<editors::ListColumn> MsnListLogic::Columns()
{
    if (!List())
        return {};
    std::vector<editors::ListColumn> own = ColumnsOfNew(ListId());
    std::vector<editors::ListColumn> columns;
    // These two columns must match the two cells that Rows() builds: column 0 becomes the first
    // and column 2 the second.
    for (std::size_t c : {0u, 2u})
        if (c < own.size())
            columns.push_back(own[c]);
    return columns;
}

std::vector<editors::ListRow> MsnListLogic::Rows()
{
    std::vector<editors::ListRow> rows;
    if (CData_LstData *list = List())
        for (CData *record : editors::RecordsOf(*list)) {
            auto *port = dynamic_cast<CData_PortS0 *>(record);
            if (!port || !NumbersIdOf(*port))
                continue;
            rows.push_back({{"  " + port->GetColumnText(0), "  " + port->GetColumnText(2) + " " + port->GetColumnText(4)},
                            NumbersIdOf(*port)});
        }
    editors::KeepOneRow(rows);
    return rows;
}

std::vector<editors::ListRow> MsnMapListLogic::Rows()
{
    std::vector<editors::ListRow> rows;
    if (CData_LstData *list = List())
        for (CData *record : editors::RecordsOf(*list)) {
            auto *assignment = dynamic_cast<CData_EndPointExtS0 *>(record);
            if (!assignment || assignment->sMsnExt.empty())
                continue;
            editors::ListRow row{editors::RecordCells(*assignment), assignment->GetId()};
            const CData_PortS0 *port = S0PortOf(m_data, assignment->GetId());
            // Without a port this cell is just the two blanks, and the assignment's own text is
            // left out too.
            if (!row.cells.empty())
                row.cells[0] = "  " + (port ? port->GetColumnText(0) + " " + assignment->GetColumnText(0) : std::string());
            // The two texts are joined without a blank, so "030" and "123" show as "  030123".
            // Without a port the assignment's text stands alone.
            if (row.cells.size() > 2)
                row.cells[2] = "  " + (port ? port->GetColumnText(4) : std::string()) + assignment->GetColumnText(2);
            rows.push_back(std::move(row));
        }
    editors::KeepOneRow(rows);
    return rows;
}

} // namespace lists
