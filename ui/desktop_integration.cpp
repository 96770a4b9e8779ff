/*
 * Registers a document type for the current user and hands documents to the mail tool.
 * Registration builds two texts, a MIME package and a desktop entry, writes those that differ from
 * what is on disk, and then starts the matching database tool for each file written. Tools are
 * looked up on the path and started through a ToolStarter, which lets a caller replace the real
 * process start.
 */
#include "ui/desktop_integration.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cctype>

#include "platform/files.h"
#include "platform/folders.h"

namespace ui {

namespace {

std::string ToolPath(const char *name) {
    // Empty when the program is not found; the callers take that as "not available".
    return QStandardPaths::findExecutable(QString::fromLatin1(name)).toStdString();
}

std::string XmlEscaped(const std::string &text) {
    std::string out;
    for (char c : text) {
        // The ampersand of a replacement is not escaped again, because each input character is
        // looked at once: "a<b" becomes "a&lt;b".
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// A desktop entry's Exec argument in double quotes, with the characters that need it escaped.
std::string ExecQuoted(const std::string &path) {
    std::string out = "\"";
    for (char c : path) {
        // The entry is unescaped twice, first as a string value and then as a quoted argument, so
        // a dollar sign needs two backslashes in the file to arrive as a plain one.
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += "\\\\";
        // A single percent sign would start a field code such as %f, so it is doubled.
        if (c == '%')
            out += '%';
        out += c;
    }
    return out + "\"";
}

// A desktop entry's string value: one line, backslashes escaped.
std::string EntryValue(const std::string &text) {
    std::string out;
    for (char c : text) {
        // A line break would end the value and start a new line of the entry.
        if (c == '\n' || c == '\r')
            out += ' ';
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

std::string MimePackage(const DocumentType &type) {
    // The type name comes from MimeTypeOf, as in the desktop entry; the two must agree for the
    // program to be linked to the files.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" + XmlEscaped(MimeTypeOf(type)) + "\">\n"
           "    <comment>" + XmlEscaped(type.description) + "</comment>\n"
           "    <glob pattern=\"*." + XmlEscaped(type.extension) + "\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

// Opens a document in a new instance of the program; not shown among the applications.
std::string DesktopEntry(const DocumentType &type) {
    // The %f stands outside the quoted program path, where the desktop puts the one file to open.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" + EntryValue(type.application) + "\n"
           "Comment=" + EntryValue(type.description) + "\n"
           "Exec=" + ExecQuoted(type.program.string()) + " %f\n"
           "MimeType=" + MimeTypeOf(type) + ";\n"
           "NoDisplay=true\n"
           "Terminal=false\n";
}

// Writes the file when its text differs; true when it wrote.
bool WriteIfChanged(const std::filesystem::path &path, const std::string &text) {
    platform::FileContents old = platform::readWholeFile(path, 1u << 20);
    // A file that cannot be read counts as different and is written anew.
    if (old.ok() && old.bytes == text)
        return false;
    // A failure here or in the save also gives false, so the caller does not start a database tool
    // for it.
    if (!platform::ensureFolder(path.parent_path(), 0755))
        return false;
    return platform::saveFileAtomically(path, text, nullptr, {.newFileMode = 0644});
}

} // namespace

ToolStarter DetachedStarter() {
    return [](const std::string &program, const std::vector<std::string> &arguments) {
        QStringList list;
        for (const std::string &argument : arguments)
            list << QString::fromStdString(argument);
        // True means only that the process was started, not that the tool succeeded.
        return QProcess::startDetached(QString::fromStdString(program), list);
    };
}

std::string MimeTypeOf(const DocumentType &type) {
    std::string name = type.typeId;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) {
        // Letters are lowered, digits stay, and everything else becomes a hyphen:
        // "Pabxcfg.Dokument" gives "pabxcfg-dokument".
        return std::isalnum(c) ? static_cast<char>(std::tolower(c)) : '-';
    });
    return "application/x-" + name;
}

bool RegisterDocumentType(const DocumentType &type, const std::filesystem::path &dataHome, const ToolStarter &start) {
    const std::filesystem::path mime = dataHome / "mime";
    const std::filesystem::path applications = dataHome / "applications";
    // Both files are handled before either result is tested, so a failure or an unchanged text in
    // one does not hold back the other.
    const bool newType = WriteIfChanged(mime / "packages" / (type.typeId + ".xml"), MimePackage(type));
    const bool newEntry = WriteIfChanged(applications / (type.typeId + ".desktop"), DesktopEntry(type));
    // The tools read the folders just written, so they run last. A missing tool or a failed start
    // does not change the result, which speaks of the files alone.
    if (newType)
        if (std::string tool = ToolPath("update-mime-database"); !tool.empty())
            start(tool, {mime.string()});
    if (newEntry)
        if (std::string tool = ToolPath("update-desktop-database"); !tool.empty())
            start(tool, {applications.string()});
    return newType || newEntry;
}

bool CanSendMail() { return !ToolPath("xdg-email").empty(); }

bool SendMailWithAttachment(const std::filesystem::path &document, const ToolStarter &start) {
    const std::string tool = ToolPath("xdg-email");
    // An absolute path keeps its meaning whatever folder the mail program works in.
    return !tool.empty() && start(tool, {"--attach", std::filesystem::absolute(document).string()});
}

} // namespace ui
