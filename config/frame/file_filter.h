#pragma once
// File-chooser filters and default extensions.

#include <string>

namespace platform {
class StringTable;
}

// A filter in the resource form "Text (*.txt)|*.txt|Alle Dateien (*.*)|*.*||" as the
// chooser's "Text (*.txt);;Alle Dateien (*.*)".
std::string QtFilter(const std::string &resourceFilter);
// The document filter of the edition's document string (120).
std::string DocumentFilter(const platform::StringTable &texts);
// The extension of the edition's documents, without its dot ("tkk").
std::string DocumentExtension(const platform::StringTable &texts);
// The edition's document type for the desktop: its id ("Pabxcfg.Konfiguration"), extension
// and name ("Konfiguration", the filter title without its pattern).
struct DesktopDocument {
    std::string typeId;
    std::string extension;
    std::string name;
};
DesktopDocument DocumentType(const platform::StringTable &texts);
// The path with ".ext" added when its file name has no extension.
std::string WithDefaultExtension(const std::string &path, const std::string &extension);
