#include "ui/pabx_text.h"

#include "platform/text.h"

namespace ui {

QString QtText(std::string_view cp1252) {
    return QString::fromStdString(platform::cp1252ToUtf8(cp1252));
}

std::string PabxBytes(const QString &text) { return platform::utf8ToCp1252(text.toStdString()); }

bool PabxByteOf(QChar character, char *byte) {
    std::string bytes = PabxBytes(QString(character));
    // '?' also stands for "no such character"; only a typed '?' is one.
    if (bytes.size() != 1 || (bytes[0] == '?' && character != QChar(u'?')))
        return false;
    *byte = bytes[0];
    return true;
}

} // namespace ui
