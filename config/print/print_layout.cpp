/*
 * Works out where the texts of the printout go, without painting anything. PreparePrintPages
 * settles the page range first; PrintDocument then lays out one page per call, starting again at
 * the head of the lists. The walks use the position that GetFirst and GetNext keep in the list
 * itself, so nothing else may step the same list during a walk.
 */
#include "config/print/print_layout.h"

#include "data/all/cdata_all.h"

namespace {

constexpr int kEntriesPerPage = 200;
constexpr int kLinesPerPage = 100;

bool Named(CData &entry) { return !entry.GetColumnText(1).empty(); }

void Columns(std::vector<PrintText> &out, const CData &entry, int y, std::initializer_list<std::pair<int, int>> places) {
    for (auto [column, x] : places)
        out.push_back({x, y, entry.GetColumnText(column)});
}

} // namespace

int PhoneBookPrintCount(CData_All &data) {
    int n = 0;
    CData_LstData &book = data.DialName();
    for (CData *entry = book.GetFirst(); entry && Named(*entry); entry = book.GetNext())
        ++n;
    return n;
}

std::optional<PageRange> PreparePrintPages(const EditionSettings &edition, CData_All &data) {
    PageRange range;
    if (edition.m_fEditionDialName) {
        const int n = PhoneBookPrintCount(data);
        if (n == 0)
            return std::nullopt;
        // Rounds up: 200 entries make one page, 201 make two.
        range.last = (n + kEntriesPerPage - 1) / kEntriesPerPage;
    }
    if (edition.m_fEditionDialInd)
        range = {1, 1};
    return range;
}

std::vector<PrintText> PrintDocument(const EditionSettings &edition, CData_All &data, const PrintMetrics &m,
                                     int page) {
    std::vector<PrintText> out;
    const int x0 = m.rect.left + m.rect.width / 10;
    const int y0 = m.rect.top + m.rect.height / 100;
    const int h = m.lineHeight;
    const int c = m.charWidth;
    int y = y0;

    if (edition.m_fEditionDialInd) {
        CData_LstData &list = data.DialInd();
        const std::vector<CData *> sorted = list.NewSortedArray(2, 1);
        std::size_t i = 0;
        for (CData *entry = list.GetFirst(); entry; entry = list.GetNext(), ++i, y += h) {
            // The guard keeps the index inside the sorted array should it be shorter than the
            // list.
            if (i < sorted.size())
                Columns(out, *sorted[i], y, {{2, x0}, {0, x0 + 22 * c}, {1, x0 + 26 * c}});
            Columns(out, *entry, y, {{0, x0 + 58 * c}, {1, x0 + 62 * c}, {2, x0 + 84 * c}});
        }
    }

    if (edition.m_fEditionDialName) {
        // Page 2 covers entries 200 to 399: begin is 200, right is 300, where the second block
        // starts, and end is 400.
        const int begin = kEntriesPerPage * (page - 1);
        const int right = kEntriesPerPage * page - kLinesPerPage;
        const int end = kEntriesPerPage * page;
        int yRight = y0;
        CData_LstData &book = data.DialName();
        int i = 0;
        // Entries of earlier pages are still walked and counted but match neither branch below.
        for (CData *entry = book.GetFirst(); entry && i < end && Named(*entry); entry = book.GetNext(), ++i) {
            if (i >= begin && i < right) {
                Columns(out, *entry, y, {{0, x0}, {1, x0 + 6 * c}, {2, x0 + 28 * c}});
                y += h;
            } else if (i >= right) {
                Columns(out, *entry, yRight, {{0, x0 + 62 * c}, {1, x0 + 68 * c}, {2, x0 + 90 * c}});
                yRight += h;
            }
        }
    }
    return out;
}
