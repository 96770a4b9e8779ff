/*
 * Checks a StringTable built from a base array and overlaid with a second one, read as UTF-8
 * through text() and as Windows-1252 through bytes(). It also checks how lookups of unknown ids
 * are recorded.
 */
#include "platform/strings.h"

#include <gtest/gtest.h>

using platform::StringResource;
using platform::StringTable;

namespace {

constexpr StringResource kBase[] = {
    {101, "Daten auslesen?"},
    {102, "Daten übertragen?"},
    {103, "Konfiguration"},
};
constexpr StringResource kEdition[] = {
    {103, "Telefonbuch"},
    {200, "Preis: 5 €"},
};

TEST(StringTable, EditionEntriesReplaceAndExtendTheBase)
{
    StringTable texts(kBase);
    texts.overlay(kEdition);
    EXPECT_EQ(texts.text(101), "Daten auslesen?");
    EXPECT_EQ(texts.text(103), "Telefonbuch");
    EXPECT_EQ(texts.text(200), "Preis: 5 €");
    // The literal is split because a hex escape takes in every hex digit that follows, here the b
    // and e.
    EXPECT_EQ(texts.bytes(102), "Daten \xFC" "bertragen?");
    EXPECT_EQ(texts.bytes(200), "Preis: 5 \x80");
    EXPECT_TRUE(texts.missingIds().empty());
    // The base table alone is unchanged by another table's overlay.
    EXPECT_EQ(StringTable(kBase).text(103), "Konfiguration");
}

TEST(StringTable, AMissingIdIsReportedNotHidden)
{
    StringTable texts(kBase);
    std::vector<unsigned> reported;
    texts.setMissingHandler([&](unsigned id) { reported.push_back(id); });
    EXPECT_FALSE(texts.contains(999));
    EXPECT_FALSE(texts.find(999).has_value()); // a plain question records nothing
    EXPECT_EQ(texts.text(999), "");
    EXPECT_EQ(texts.bytes(998), "");
    texts.text(999);
    // The list holds each id once, in the order of the first miss, while the handler runs at every
    // miss.
    EXPECT_EQ(texts.missingIds(), (std::vector<unsigned>{999, 998}));
    EXPECT_EQ(reported, (std::vector<unsigned>{999, 998, 999}));
}

} // namespace
