#include "config/export/dialname_test_data.h"

#include <cstdio>
#include <memory>
#include <string>

#include "data/all/cdata_all.h"
#include "data/records/directories.h"

namespace {

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kLetterCount = 52;

} // namespace

void FillDialNameTestData(CData_All &data) {
    CData_LstData &book = data.DialName();
    while (!data.IsDialNameFull()) {
        // The entry count names the new entry; where an entry already has that index
        // (a book with gaps) the next free one does, so no entry is replaced.
        int index = static_cast<int>(book.GetCount());
        while (book.Get(CData_DialName(index).GetId()))
            index = (index + 1) % static_cast<int>(CData_All::kDialName);
        if (!book.Add(std::make_unique<CData_DialName>(index)))
            break;
    }
    for (CData *item = book.GetFirst(); item; item = book.GetNext()) {
        auto *entry = dynamic_cast<CData_DialName *>(item);
        if (!entry)
            continue;
        const int n = entry->Index();
        char text[32];
        std::snprintf(text, sizeof text, "%c%c TestName %04d", kLetters[n % kLetterCount],
                      kLetters[(n / kLetterCount) % kLetterCount], n);
        entry->sName = text;
        std::snprintf(text, sizeof text, "%04d", n);
        entry->sMsnExt = std::string(text) + std::string(20, '0');
    }
    data.Sort_DialName();
}
