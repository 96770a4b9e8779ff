#pragma once
// The list pages over the ports: the ports of a kind, the external numbers of the
// external S0 ports, and the external number assignments.

#include "config/lists/list_page_logic.h"

class CData_PortS0;

namespace lists {

// The S0 port that an object with index bytes a, b belongs to, or null.
CData_PortS0 *S0PortOf(CData_All &data, std::uint32_t id);

// Type 6: every port; 7: the S0 ports; 8: the a/b ports. The columns are those of the
// page's own kind, so the S0 and a/b lists show their own sets.
class PortListLogic : public ListPageLogic {
public:
    using ListPageLogic::ListPageLogic;
    std::vector<editors::ListColumn> Columns() override;
    std::vector<editors::ListRow> Rows() override;
};

// The external S0 ports (point-to-multipoint and point-to-point); a row opens the
// editor of the port's numbers, not the port's own.
class MsnListLogic : public ListPageLogic {
public:
    using ListPageLogic::ListPageLogic;
    std::vector<editors::ListColumn> Columns() override;
    std::vector<editors::ListRow> Rows() override;
    // The id of the number editor of an external S0 port; 0 for other ports.
    static std::uint32_t NumbersIdOf(const CData_PortS0 &port);
};

// The external number assignments that have a number, with the note on teams.
class MsnMapListLogic : public ListPageLogic {
public:
    using ListPageLogic::ListPageLogic;
    std::vector<editors::ListRow> Rows() override;
    int InfoTextId() const override { return 624; }

protected:
    int Reserve() const override { return 75; }
};

} // namespace lists
