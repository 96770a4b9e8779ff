/*
 * Reads a text file line by line and turns its columns into display texts or name and number
 * records. Each import opens the parser first, gives up with FileUnreadable if that fails, and
 * only then changes the configuration; the two name imports ask the save question in between.
 * ForEachLine() drives the lambdas, whose false answer ends the reading, and NameMsnTarget takes
 * the records of both name imports.
 */
#include "config/imports/imports.h"

#include <memory>

#include "config/imports/cparse.h"
#include "config/imports/import_lines.h"
#include "data/all/cdata_all.h"
#include "data/cdata_types.h"
#include "data/edition_context.h"
#include "data/records/directories.h"
#include "data/trace.h"

namespace {

// The display and the plain name imports: a column is one token, blanks included.
std::unique_ptr<CParse> OpenColumnParser(const std::string &fileName)
{
    const std::string charSet(CData_Types::CharSetTable());
    return std::make_unique<CParse>(fileName, charSet.c_str(), "\t", "", "\r");
}

// Empty parts are skipped so they leave no double blank: "Hans", "", "Meier", "" gives "Hans
// Meier".
std::string JoinName(const std::array<std::string, 4> &parts)
{
    std::string name;
    for (const auto &part : parts) {
        if (part.empty())
            continue;
        if (!name.empty())
            name += ' ';
        name += part;
    }
    return name;
}

} // namespace

ImportResult ImportDisplays(CData_All &all, const DisplayImport &settings)
{
    data::Trace("CDlg_Import_Display", "DoImport()");
    auto parse = OpenColumnParser(settings.fileName);
    if (!parse->IsOpen())
        return ImportResult::FileUnreadable;

    all.Displays().SetSize(0);
    int count = 0;
    imports::ForEachLine(*parse, settings.startLine, [&] {
        // A line with fewer columns is passed over and uses up no index; with column 6, a line of
        // five columns adds nothing.
        if (parse->GetColumnCount() < settings.column)
            return true;
        auto display = std::make_unique<CData_Display>(count);
        CData_Types::StrToDisplay(&display->sText, imports::FirstToken(*parse, settings.column));
        if (all.Displays().Add(std::move(display)))
            ++count;
        return count < settings.entries;
    });
    return ImportResult::Done;
}

ImportResult ImportNameMsn(CData_All &all, const NameMsnImport &settings, const SaveQuestion &askSave)
{
    data::Trace("CDlg_Import_NameMsn", "DoImport()");
    auto parse = OpenColumnParser(settings.fileName);
    if (!parse->IsOpen())
        return ImportResult::FileUnreadable;
    // An empty askSave counts as consent. The question has to come before Begin(), which empties
    // the phonebook in its edition.
    if (askSave && !askSave())
        return ImportResult::Cancelled;

    imports::NameMsnTarget target(all, settings.prefix, settings.entries);
    target.Begin();
    imports::ForEachLine(*parse, settings.startLine, [&] {
        return target.Store(imports::FirstToken(*parse, settings.nameColumn),
                            imports::FirstToken(*parse, settings.numberColumn));
    });
    target.End();
    return ImportResult::Done;
}

int NameMsnExImport::DefaultEntries()
{
    return EditionContext::Current().edition.m_fEditionDialName ? 1000 : 100;
}

ImportResult ImportNameMsnEx(CData_All &all, const NameMsnExImport &settings, const SaveQuestion &askSave)
{
    data::Trace("CDlg_Import_NameMsn_Ex", "DoImport()");
    const std::string charSet(CData_Types::CharSetTable());
    CParse parse(settings.fileName, charSet.c_str(), "\t", " ,", "\r");
    if (!parse.IsOpen())
        return ImportResult::FileUnreadable;
    if (askSave && !askSave())
        return ImportResult::Cancelled;

    imports::NameMsnTarget target(all, settings.prefix, settings.entries);
    target.Begin();
    const int group = settings.columnsPerRecord;
    imports::ForEachLine(parse, settings.startLine, [&] {
        std::string number;
        std::array<std::string, 4> parts;
        const int columns = parse.GetColumnCount();
        for (int c = 0; c < columns; ++c) {
            // With a group of 3, column index 3 is position 0 again and starts the second record
            // of the line; with 0 the whole line is one record.
            const int inGroup = group > 0 ? c % group : c;
            if (inGroup == 0) {
                number.clear();
                parts = {};
            }
            const auto &tokens = parse.GetTokens(c);
            for (int t = 0; t < static_cast<int>(tokens.size()); ++t) {
                // Positions count from 1, so a setting with 0 matches no token. One token may fill
                // the number and several name parts alike.
                const TokenPosition here{inGroup + 1, t + 1};
                if (here == settings.number)
                    number = tokens[t];
                for (std::size_t p = 0; p < parts.size(); ++p)
                    if (here == settings.nameParts[p])
                        parts[p] = tokens[t];
            }
            // The line's last column also closes an incomplete group: 7 columns in groups of 3 end
            // records at indexes 2, 5 and 6.
            const bool groupEnds = (group > 0 && inGroup == group - 1) || c == columns - 1;
            if (groupEnds && !target.Store(JoinName(parts), number))
                return false;
        }
        return true;
    });
    target.End();
    return ImportResult::Done;
}
