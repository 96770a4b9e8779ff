#pragma once
// The document: the configuration file the user works on. It keeps no data of its
// own; the application's configurations are the document's contents, its file name
// and title are the document's.

#include <functional>
#include <string>

class CK97nApp;
namespace ui {
class Prompter;
}

class CK97nDoc {
public:
    explicit CK97nDoc(CK97nApp &app) : m_app(app) {}

    // Called before the document's data are read, so the visible page's edits go in.
    // A false result means the page refused its values and the action stops.
    std::function<bool()> savePage;

    // A fresh configuration, from the edition's default files where they apply.
    bool OnNewDocument();
    // Reads `path`. A missing or unreadable file is reported and the previous document
    // stays, so a later save cannot write a default configuration over the file.
    bool OnOpenDocument(const std::string &path);
    // Writes the whole configuration to `path`; a failure is reported, the old file whole.
    bool OnSaveDocument(const std::string &path);

    bool IsModified();
    // Asks "Änderungen in %1 speichern?" when modified; false when the user cancels or
    // the save fails. `choosePath` gives the path for a document that has none.
    bool SaveModified(ui::Prompter &prompter, const std::function<std::string()> &choosePath);

    const std::string &PathName() const { return m_path; }
    const std::string &Title() const { return m_title; }
    const std::string &LastError() const { return m_error; }

private:
    bool SavePage() { return savePage ? savePage() : true; }
    // After a good open or save: the document is that file, and it heads the recent files.
    void NowAt(const std::string &path);
    void LoadDefaultFile(class CData_All &data, const char *name);

    CK97nApp &m_app;
    std::string m_path;
    std::string m_title;
    std::string m_error;
};
