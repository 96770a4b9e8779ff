/*
 * Turns the displayed charge records into page texts. BuildPrintPages decides which groups exist,
 * BuildGroupText writes each as one long text with its line count, and CutGroupPages slices that
 * text into pages, so every group starts on a new page. The steps rely on CR LF line ends: lines
 * are counted by their CR but cut after their LF, so the two must come in pairs.
 */
#include "charges/print/print_pages.h"

#include <algorithm>
#include <cstdio>

#include "charges/records/charge_context.h"
#include "charges/records/charge_rec_list.h"
#include "charges/records/charge_strings.h"
#include "charges/records/charge_text.h"
#include "charges/records/unit_price.h"

namespace charges {

namespace {

constexpr int kSubscriberKeys = 999; // 0..998
constexpr int kMsnKeys = 100;        // 0..99
constexpr unsigned kTextPage = 44425, kTextSubscriberHead = 44438, kTextMsnHead = 44439, kTextPeriod = 44440,
                   kTextUnits = 44430;

// With separation 1 the subscriber counts: 998 keeps its key, 999 becomes -1. With any other value
// the MSN counts, and 99 is the last key.
int KeyOf(const CChargeRec &record, int separation) {
    const int value = separation == 1 ? record.subscriber : record.msn;
    const int keys = separation == 1 ? kSubscriberKeys : kMsnKeys;
    // Numbers past the keys print with the unknown ones, as the summaries count them.
    return value >= 0 && value < keys ? value : -1;
}

// Every line of the copy ends in CR LF, also where the text broke its lines with LF only.
std::string HeadTextCopy(const PrintSettings &settings) {
    if (!settings.head)
        return {};
    std::string copy;
    // A CR is added only before an LF that lacks one: "a\nb" becomes "a\r\nb", while an existing
    // CR LF is not doubled.
    for (std::size_t i = 0; i < settings.headText.size(); ++i) {
        const char c = settings.headText[i];
        if (c == '\n' && (i == 0 || settings.headText[i - 1] != '\r'))
            copy += '\r';
        copy += c;
    }
    // Closes the last line. A text that already ends in a line break gets a blank line after it,
    // and an empty text still prints one blank line.
    return copy + "\r\n";
}

int CountLines(const std::string &text) { return static_cast<int>(std::count(text.begin(), text.end(), '\r')); }

} // namespace

// The parts follow in print order: head text, group heading, period, column header, records, sums.
// A group without records comes back with 0 lines, which CutGroupPages turns into no pages.
PrintGroup BuildGroupText(const CChargeRecList &displayed, const PrintSettings &settings, int separation,
                          int key) {
    CChargeRecList records;
    const bool all = separation != 1 && separation != 2;
    if (!records.Select(displayed, [&](const CChargeRec &record) { return all || KeyOf(record, separation) == key; }))
        return {};
    if (records.Count() == 0)
        return {};
    const ChargeContext &context = ChargeContext::Current();
    const auto &texts = ChargeTexts();
    // The group of unknown numbers, key -1, has no number to show and so gets no heading.
    const bool heading = settings.headTlnPeriod && !all && key >= 0;
    const FilterSettings &filter = context.filter;
    const bool period = settings.headTlnPeriod && (filter.flags & kFilterOn) &&
                        (filter.flags & (kFilterDateMin | kFilterDateMax));

    PrintGroup group;
    group.text = HeadTextCopy(settings);
    if (heading) {
        group.text += texts.bytes(separation == 1 ? kTextSubscriberHead : kTextMsnHead);
        group.text += std::to_string(key) + "\r\n";
    }
    if (period) {
        group.text += texts.bytes(kTextPeriod);
        // A negative bound is left out but the dash stays, so a period open at its start reads "-
        // " and the end date.
        if (filter.dateMin >= 0)
            group.text += MinutesToDateText(filter.dateMin) + " ";
        group.text += "- ";
        if (filter.dateMax >= 0)
            group.text += MinutesToDateText(filter.dateMax);
        group.text += "\r\n";
    }
    if (heading || period)
        group.text += "\r\n";
    // A column prints only if it is chosen and this group's own records carry it, so groups of one
    // job can differ in their columns. Bit 0 is set in any case.
    const std::uint32_t columns = (records.Presence() & settings.columns) | 1;
    records.FormatHeader(&group.text, columns);
    group.text += "\r\n";
    std::int64_t units = 0, amount = 0;
    // Besides the record lines this call yields the two sums the foot prints, so it has to come
    // before the foot.
    records.WriteText(&group.text, columns, &units, &amount);
    if (settings.foot) {
        group.text += "\r\n" + std::to_string(units) + " " + texts.bytes(kTextUnits) + " -> " +
                      AmountToText(amount, context.Unit());
        if (context.showEuro)
            group.text += " -> " + AmountToEuroNumber(amount, context.Unit(), context.EuroRate()) + " Euro";
        group.text += "\r\n";
    }
    // Counted once all parts are in, since the page count is worked out from it.
    group.lines = CountLines(group.text);
    return group;
}

std::vector<std::string> CutGroupPages(const PrintGroup &group, int linesPerPage) {
    std::vector<std::string> pages;
    if (group.lines <= 0 || linesPerPage <= 0)
        return pages;
    int perPage = linesPerPage;
    // Rounds up. The count must be taken anew once headers cost two lines: at 60 lines a page, 117
    // lines need 2 pages, but at the remaining 58 they need 3. A text of exactly 60 lines stays on
    // one page without a header.
    int count = (group.lines + perPage - 1) / perPage;
    const bool headers = count > 1;
    if (headers) {
        perPage = linesPerPage - 2;
        if (perPage <= 0)
            return pages; // not even one line beside the header
        count = (group.lines + perPage - 1) / perPage;
    }
    const std::string pageFormat = ChargeTexts().bytes(kTextPage);
    std::size_t at = 0;
    for (int k = 1; k <= count && at < group.text.size(); ++k) {
        std::string page;
        if (headers) {
            char number[64];
            std::snprintf(number, sizeof number, pageFormat.c_str(), k, count);
            page = std::string(25, ' ') + number + "\r\n\r\n";
        }
        for (int line = 0; line < perPage && at < group.text.size(); ++line) {
            // The end lies one past the LF, so a line keeps its CR LF. A rest without an LF is
            // taken whole as the last line.
            std::size_t end = group.text.find('\n', at);
            end = end == std::string::npos ? group.text.size() : end + 1;
            page.append(group.text, at, end - at);
            at = end;
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

std::vector<std::string> BuildPrintPages(const CChargeRecList &displayed, const PrintSettings &settings,
                                         int linesPerPage) {
    std::vector<std::string> pages;
    if (linesPerPage <= 0)
        return pages;
    auto addGroup = [&](int separation, int key) {
        for (std::string &page : CutGroupPages(BuildGroupText(displayed, settings, separation, key),
                                               linesPerPage))
            pages.push_back(std::move(page));
    };
    if (settings.separator == 1 || settings.separator == 2) {
        const int keys = settings.separator == 1 ? kSubscriberKeys : kMsnKeys;
        // One pass finds the groups that have records; only those are collected.
        std::vector<bool> present(static_cast<std::size_t>(keys) + 1);
        // Slot 0 stands for key -1 and slot key + 1 for the others, hence one slot more than there
        // are keys.
        for (std::size_t i = 0; i < displayed.Count(); ++i)
            present[static_cast<std::size_t>(KeyOf(*displayed.GetAt(i), settings.separator) + 1)] = true;
        // Unknown numbers print first, then the keys in rising order. Page numbers start again at
        // 1 in each group.
        for (int key = -1; key < keys; ++key)
            if (present[static_cast<std::size_t>(key + 1)])
                addGroup(settings.separator, key);
    } else {
        addGroup(0, -1);
    }
    return pages;
}

} // namespace charges
