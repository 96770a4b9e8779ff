/*
 * Works out default column widths from the titles, and reads or writes a list's widths as one
 * binary registry value. Both directions first test that the key exists; a reader then gets the
 * fallback, a writer gets false.
 */
#include "lcr/pages/column_setting.h"

#include "platform/registry.h"
#include "platform/text.h"
#include "ui/column_widths.h"

namespace lcr {

std::vector<int> TitleWidths(const std::vector<std::string> &titles, int averageCharWidth) {
    std::vector<int> widths;
    for (const std::string &title : titles)
        widths.push_back((int(platform::utf8ToCp1252(title).size()) + 2) * averageCharWidth);
    return widths;
}

ColumnWidthSetting::ColumnWidthSetting(std::string applicationName, std::string valueName)
    : m_key("Software\\Dravo\\" + applicationName + "\\Window"), m_valueName(std::move(valueName)) {}

std::vector<int> ColumnWidthSetting::Read(const std::vector<int> &fallback) const {
    using platform::RegistryRoot;
    if (!platform::registry::keyExists(RegistryRoot::CurrentUser, m_key))
        return fallback;
    return ui::ColumnWidthsFromValue(platform::registry::readBinary(RegistryRoot::CurrentUser, m_key, m_valueName),
                                     fallback);
}

bool ColumnWidthSetting::Write(const std::vector<int> &widths) const {
    using platform::RegistryRoot;
    if (!platform::registry::keyExists(RegistryRoot::CurrentUser, m_key))
        return false;
    return platform::registry::write(RegistryRoot::CurrentUser, m_key, m_valueName,
                                     platform::RegistryValue::binary(ui::ColumnWidthsValue(widths)));
}

} // namespace lcr
