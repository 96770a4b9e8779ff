/*
 * Decodes the names once, sorts subscriber numbers by them, then inverts that list, so a caller
 * can compare two subscribers by their ranks without collating again.
 */
#include "charges/records/subscriber_name_order.h"

#include <algorithm>
#include <numeric>

#include <QCollator>
#include <QLocale>
#include <QString>

#include "platform/text.h"

namespace charges {

std::vector<std::int32_t> SubscriberNameRanks(const std::array<std::string, 999> &names) {
    QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QString> texts(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        texts[i] = QString::fromStdString(platform::cp1252ToUtf8(names[i]));
    std::vector<std::int32_t> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        const bool namedA = !texts[a].isEmpty(), namedB = !texts[b].isEmpty();
        if (namedA != namedB)
            return namedA;
        // Two unnamed subscribers compare as equal both ways, which keeps the ordering strict; the
        // stable sort then leaves them in number order.
        return namedA && collator.compare(texts[a], texts[b]) < 0;
    });
    std::vector<std::int32_t> rank(names.size());
    // An order of {2, 0, 1} gives the ranks {1, 2, 0}.
    for (std::size_t position = 0; position < order.size(); ++position)
        rank[order[position]] = static_cast<std::int32_t>(position);
    return rank;
}

} // namespace charges
