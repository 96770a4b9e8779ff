/*
 * Collects the internal numbers stored under one port, sorts them by value and marks the entry
 * that fits the current number, ready for a combo box.
 */
#include "config/ports/port_msn_int_fill.h"

#include <algorithm>
#include <cstdlib>

#include "data/all/cdata_all.h"
#include "data/object_id.h"
#include "data/records/end_point_int.h"
#include "data/records/ports.h"
#include "ui/pabx_text.h"

namespace editors {

ComboContent PortMsnIntFill(CData_All &data, const std::string &current, const CData_Port &port)
{
    std::vector<std::string> numbers;
    for (int k = 0; k < 10; ++k) {
        const auto *tln = dynamic_cast<const CData_EndPointInt *>(
            data.GetData(ObjectId::Make(ObjType::EndPointInt, port.Module(), port.PortIndex(), k)));
        if (tln && !tln->sMsnInt.empty())
            numbers.push_back(tln->sMsnInt);
    }
    // Compared as numbers, so "9" comes before "10"; equal values keep their subscriber order.
    std::stable_sort(numbers.begin(), numbers.end(), [](const std::string &a, const std::string &b) {
        return std::atoi(a.c_str()) < std::atoi(b.c_str());
    });
    ComboContent content;
    for (const std::string &number : numbers) {
        // A prefix is enough and the first match wins: "2" selects "21" before "22". An empty
        // current number selects nothing.
        if (content.selected < 0 && !current.empty() && number.rfind(current, 0) == 0)
            content.selected = static_cast<int>(content.entries.size());
        content.entries.push_back({ui::QtText(number), 0});
    }
    return content;
}

} // namespace editors
