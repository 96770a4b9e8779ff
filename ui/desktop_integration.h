#pragma once
// The desktop's side of a document program: its document type known to the file
// managers of the current user (a shared-mime-info type and a desktop entry that opens
// the program with the file), and documents sent through the desktop's mail program.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ui {

// Starts a desktop tool without waiting for it; false when it could not start.
using ToolStarter = std::function<bool(const std::string &program, const std::vector<std::string> &arguments)>;
ToolStarter DetachedStarter();

struct DocumentType {
    std::string typeId;      // "Pabxcfg.Dokument": names the files written
    std::string extension;   // "lcr", without the dot
    std::string description; // the type's name shown by file managers (UTF-8)
    std::string application; // the program's name (UTF-8)
    std::filesystem::path program; // absolute
};

// The shared-mime-info type of a document type: "application/x-pabxcfg-dokument".
std::string MimeTypeOf(const DocumentType &type);

// Writes, under `dataHome` (the user's XDG data folder), mime/packages/<typeId>.xml and
// applications/<typeId>.desktop, and runs update-mime-database and
// update-desktop-database when they are on the path. Files that already hold the same
// text are left alone and nothing is run. True when it changed something.
bool RegisterDocumentType(const DocumentType &type, const std::filesystem::path &dataHome,
                          const ToolStarter &start = DetachedStarter());

// Whether the desktop's mail program can be reached (xdg-email on the path).
bool CanSendMail();
// Opens a new mail with `document` attached in the desktop's mail program.
bool SendMailWithAttachment(const std::filesystem::path &document, const ToolStarter &start = DetachedStarter());

} // namespace ui
