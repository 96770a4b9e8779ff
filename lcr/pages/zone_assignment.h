#pragma once
// The zone assignment's logic: which built-in international codes belong to the
// zone being assigned, and the rows that name the codes.

#include <optional>
#include <string>
#include <vector>

#include "lcr/core/country_names.h"
#include "lcr/pages/page_services.h"
#include "lcr/pages/pcd_file.h"

namespace lcr {

struct InternationalCodeRow {
    std::string code; // "00" and the digits
    std::string name; // Windows-1252 bytes; empty without "CountryN.dat"
};

// The rows of the built-in code table, named from the file when there is one.
// A code past the 300th gets message 2106 and ends the list.
std::vector<InternationalCodeRow> InternationalCodeRows(const PageServices &services, const CountryNames &names);

class ZoneAssignment {
public:
    explicit ZoneAssignment(ZoneBytes &zones) : m_zones(zones) {}

    // Shows the zone: row i is ticked exactly when zone byte i holds it.
    std::vector<bool> Show(int zone);
    int Zone() const { return m_zone; }
    // The caption for the zone: the format text with zone + 1.
    static std::string Caption(const std::string &format, int zone);
    // A row's tick changed by the user.
    void OnTickChanged(int row, bool ticked);

private:
    ZoneBytes &m_zones;
    int m_zone = 0;
};

} // namespace lcr
