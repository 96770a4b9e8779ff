/*
 * Turns the two resource text forms into what file choosers and the desktop need: '|'-separated
 * filter texts become chooser filters, and fields of the '\n'-separated string 120 become a
 * filter, an extension and a document type. Fields are taken by position after a length check, so
 * a short string gives empty fields.
 */
#include "config/frame/file_filter.h"

#include <filesystem>
#include <vector>

#include "platform/strings.h"

namespace {

// Empty parts are kept and the rest after the last separator is added too: "a||" gives "a", "",
// "", and an empty text gives one empty part.
std::vector<std::string> Split(const std::string &text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    return parts;
}

} // namespace

std::string QtFilter(const std::string &resourceFilter) {
    std::vector<std::string> parts = Split(resourceFilter, '|');
    std::string filter;
    // Pairs of a title and its patterns; the title already shows the patterns.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        // The closing "||" leaves an empty title, which ends the list.
        if (parts[i].empty())
            break;
        if (!filter.empty())
            filter += ";;";
        // "*.*" means every file, also those without a dot.
        std::string title = parts[i];
        if (std::size_t all = title.find("(*.*)"); all != std::string::npos)
            title.replace(all, 5, "(*)");
        filter += title;
    }
    return filter;
}

std::string DocumentFilter(const platform::StringTable &texts) {
    // Parts: window title, new title, type, filter title, extension, file type ids.
    std::vector<std::string> parts = Split(texts.text(120), '\n');
    std::string title = parts.size() > 3 ? parts[3] : std::string();
    if (title.empty())
        return "Alle Dateien (*)";
    return title + ";;Alle Dateien (*)";
}

std::string DocumentExtension(const platform::StringTable &texts) {
    std::vector<std::string> parts = Split(texts.text(120), '\n');
    std::string extension = parts.size() > 4 ? parts[4] : std::string();
    return extension.empty() || extension[0] != '.' ? extension : extension.substr(1);
}

DesktopDocument DocumentType(const platform::StringTable &texts) {
    std::vector<std::string> parts = Split(texts.text(120), '\n');
    DesktopDocument type;
    type.typeId = parts.size() > 5 ? parts[5] : std::string();
    type.extension = DocumentExtension(texts);
    // "Konfiguration (*.tkk)" gives "Konfiguration"; without " (" the whole title stays.
    type.name = parts.size() > 3 ? parts[3].substr(0, parts[3].find(" (")) : std::string();
    return type;
}

std::string WithDefaultExtension(const std::string &path, const std::string &extension) {
    // Only the last path component counts, so a dot in a directory name is no extension.
    if (std::filesystem::path(path).has_extension())
        return path;
    return path + "." + extension;
}
