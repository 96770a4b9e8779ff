// A document that is loaded and saved again is the same file: the consistency passes that a load
// runs must not leave anything that the next load changes (data lost one generation later).

#include <gtest/gtest.h>

#include "data/all/cdata_all.h"
#include "data/all/tests/all_fixture.h"
#include "data/object_id.h"
#include "data/properties.h"
#include "data/records/ports.h"

#include <functional>
#include <string>

using namespace all::testing;
using Result = CData_All::FileResult;

namespace {

struct Model {
    const char *name;
    int type; // 0: the row's default
};

constexpr Model kModels[] = {{"default", 0}, {"K53WV", PabxType::K53WV}, {"K53V", PabxType::K53V}};
constexpr Edition kEditions[] = {Edition::Cfg, Edition::DialInd, Edition::Aws, Edition::Lcr, Edition::DialName};
constexpr const char *kRows[] = {"DRAVO", "ZELKO", "BRANDIX", "KASTREL"};

// Loads the document file and saves it again; returns the new file without the time of the
// save (which each save writes anew).
std::string LoadAndSave()
{
    CData_All loaded;
    EXPECT_EQ(loaded.MoveFile(0, 0), Result::Done);
    EXPECT_EQ(loaded.MoveFile(2, 0), Result::Done);
    std::string text = ReadText("all.Elg");
    for (const char *key : {"\nsDate=", "\nsTime="})
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
            text.erase(at + 1, text.find_first_of("\r\n", at + 1) - at - 1);
    return text;
}

// The base board's a/b port `index` of a document, when it has one.
CData_PortAb *BaseAb(CData_All &all, int index)
{
    return Get<CData_PortAb>(all, ObjectId::Make(ObjType::PortAb, 0, index, 0));
}

// Leaves the base board's a/b port and its subscriber out of the file.
void RemovePort(CData_All &all, int index)
{
    all.Ports().Remove(ObjectId::Make(ObjType::PortAb, 0, index, 0));
    all.EndPointsInt().Remove(ObjectId::Make(ObjType::EndPointInt, 0, index, 0));
}

// Saves a document of the model, changed by `edit` after its passes ran, and checks that its
// first load is already the fixed point.
void ExpectFixedPoint(int model, const std::function<void(CData_All &)> &edit)
{
    UseDocument();
    {
        CData_All doc;
        if (model != 0) {
            doc.Modul().ePabxType = model;
            EditionContext::Current().DerivatToProperties(model);
        }
        doc.Validate();
        edit(doc);
        ASSERT_EQ(doc.MoveFile(2, 0), Result::Done);
    }
    const std::string first = LoadAndSave();
    const std::string second = LoadAndSave();
    EXPECT_EQ(first, second);
}

} // namespace

TEST(DocumentFixedPoint, EveryEditionRowAndModelLoadsBackAsSaved)
{
    for (const Edition edition : kEditions)
        for (const char *row : kRows)
            for (const Model &model : kModels) {
                SCOPED_TRACE(std::string(row) + " " + model.name + " edition " +
                             std::to_string(static_cast<int>(edition)));
                Context context({.edition = edition, .row = row});
                ExpectFixedPoint(model.type, [](CData_All &) {});
            }
}

// The models whose music-on-hold and door-intercom ports are fixed: a telephone set on one of
// them, or the port's section missing from the file, is turned back by the type check, and the
// subscriber the port would have had must not outlive it.
TEST(DocumentFixedPoint, AFixedPortSetToATelephoneOrMissingLoadsOnceAndForAll)
{
    for (const char *row : kRows)
        for (const int model : {int{PabxType::K53WV}, int{PabxType::K53V}}) {
            SCOPED_TRACE(std::string(row) + " " + std::to_string(model));
            Context context({.row = row});
            const Properties &p = EditionContext::Current().props;
            struct Case {
                const char *name;
                std::function<void(CData_All &)> edit;
            };
            const Case cases[] = {
                {"music on hold a telephone",
                 [&](CData_All &all) {
                     if (auto *port = BaseAb(all, p.m_iPortMoh))
                         port->ePortAbType = 1;
                 }},
                {"door intercom a telephone",
                 [&](CData_All &all) {
                     if (auto *port = BaseAb(all, p.m_iPortTfe1))
                         port->ePortAbType = 1;
                 }},
                {"music-on-hold port missing", [&](CData_All &all) { RemovePort(all, p.m_iPortMoh); }},
                {"door-intercom port missing", [&](CData_All &all) { RemovePort(all, p.m_iPortTfe1); }},
            };
            for (const Case &c : cases) {
                SCOPED_TRACE(c.name);
                ExpectFixedPoint(model, c.edit);
            }
        }
}
