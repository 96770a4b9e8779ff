#pragma once
// The Qt boundary of PABX texts: the data model keeps Windows-1252 bytes, widgets show
// Unicode.

#include <string>
#include <string_view>

#include <QString>

namespace ui {

QString QtText(std::string_view cp1252);
std::string PabxBytes(const QString &text);

// The Windows-1252 byte of one typed character; false when it has none.
bool PabxByteOf(QChar character, char *byte);

} // namespace ui
