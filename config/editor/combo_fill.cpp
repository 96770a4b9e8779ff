/*
 * Works out what the editors' drop-down lists offer. For internal numbers a fill walks the
 * records, marks values 0 to 999 in a NumberMarks set and lists either the marked or the unmarked
 * ones in ascending order. The other fills build their entries straight from ports, end points or
 * teams and keep the object id as item data. Lookups and walks use the cursors inside the
 * configuration's lists, so their nesting matters. ApplyCombo and ComboSelectData are the only
 * functions that touch a widget.
 */
#include "config/editor/combo_fill.h"

#include <QComboBox>

#include <cstdio>

#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "data/object_id.h"
#include "data/records/end_point_int.h"
#include "data/records/end_points.h"
#include "data/records/global.h"
#include "data/records/number_records.h"
#include "data/records/ports.h"
#include "data/records/signal_contacts.h"
#include "data/records/tln_lst.h"
#include "platform/text.h"
#include "ui/pabx_text.h"

namespace {

// Gives 0 to 999, or -1 for an empty text, more than three characters or a character that is no
// digit: "12a" and "1000" both give -1. Unmark relies on that upper limit, since it passes the
// value straight to the bitset.
int NumberValue(std::string_view number) {
    if (number.empty() || number.size() > 3)
        return -1;
    for (char c : number)
        if (c < '0' || c > '9')
            return -1;
    return static_cast<int>(platform::parseInt(number).value_or(-1));
}

// Bits 24 to 30 hold the type. The mask drops the top bit, so 0x89000000 and 0x09000000 both give
// 9.
int TypeOf(std::uint32_t id) { return static_cast<int>((id >> 24) & 0x7F); }

// Visits the records of one class and passes over others in the same list. GetNext goes on from
// the list's own cursor, so a visitor that moves this cursor would disturb the walk.
template <class Record, class Visit>
void ForEachRecord(CData_LstData &list, Visit visit) {
    for (CData *item = list.GetFirst(); item; item = list.GetNext())
        if (auto *record = dynamic_cast<Record *>(item))
            visit(*record);
}

} // namespace

// Pads with zeros: 5 becomes "05" and 100 stays "100". The same form must be used wherever entries
// are searched by text.
QString MsnIntText(int value, bool msnInt9) {
    if (value == 9 && msnInt9)
        return QStringLiteral("9");
    return QStringLiteral("%1").arg(value, value < 100 ? 2 : 3, 10, QChar(u'0'));
}

// Ascending entries matter here because a beginning is enough for a match: with "", "10", "100"
// the text "10" finds index 1 before "100" is looked at.
int SelectStringIndex(const std::vector<ComboEntry> &entries, const QString &text) {
    if (entries.empty())
        return -1;
    if (text.isEmpty())
        return 0;
    const std::size_t n = entries.size();
    // k runs from 1 to n, so k % n visits 1, 2 and so on, and entry 0 last. With a single entry, k
    // = 1 already gives index 0.
    for (std::size_t k = 1; k <= n; ++k) {
        std::size_t i = k % n;
        if (entries[i].text.startsWith(text, Qt::CaseInsensitive))
            return static_cast<int>(i);
    }
    return -1;
}

void NumberMarks::Mark(std::string_view number) { Mark(NumberValue(number)); }

void NumberMarks::Unmark(std::string_view number) {
    int value = NumberValue(number);
    if (value >= 0)
        m_marks.reset(value);
}

// With 12 marked, 120 to 129 become marked. With only 345 marked, 34 becomes marked but 340 to 344
// stay as they were, because a pair takes one branch or the other and is not looked at again.
void NumberMarks::ApplyPrefixRule() {
    for (int d = 10; d <= 99; ++d) {
        if (m_marks.test(d)) {
            for (int k = 0; k < 10; ++k)
                m_marks.set(10 * d + k);
            continue;
        }
        for (int k = 0; k < 10; ++k)
            if (m_marks.test(10 * d + k)) {
                m_marks.set(d);
                break;
            }
    }
}

namespace {

// Lists the marked values, each with its number as item data. An empty `current` selects entry 0:
// the empty entry with `withEmpty`, otherwise the lowest number.
ComboContent MarkedEntries(const NumberMarks &marks, const std::string &current, bool withEmpty) {
    const bool msnInt9 = EditionContext::Current().props.m_fMsnInt9 != 0;
    ComboContent content;
    if (withEmpty)
        content.entries.push_back({QString(), 0});
    for (int v = 0; v < 1000; ++v)
        if (marks.IsMarked(v))
            content.entries.push_back({MsnIntText(v, msnInt9), v});
    content.selected = SelectStringIndex(content.entries, ui::QtText(current));
    return content;
}

} // namespace

// Starts from the subscribers' numbers and then adds or removes some by mode. Marks are a set, so
// a number held by several records appears once.
ComboContent ComboFillMsnInt(CData_All &data, const std::string &current, int mode) {
    NumberMarks marks;
    ForEachRecord<CData_EndPointInt>(data.EndPointsInt(), [&](CData_EndPointInt &r) {
        // The analogue port's id is the subscriber's with type 8 and the last byte cleared:
        // 0x0F010203 gives 0x08010200. If no such port is found, the subscriber's number is marked
        // without a check of the device kind.
        std::uint32_t abId = (0x08u << 24) | (r.GetId() & 0x00FFFF00u);
        if (auto *port = dynamic_cast<CData_PortAb *>(data.GetData(abId))) {
            int kind = port->ePortAbType;
            // Announcement devices and voice mail take no calls; door intercoms only
            // charges.
            if (kind == 10 || kind == 11 || (mode != 0 && kind >= 7 && kind <= 9))
                return;
        }
        marks.Mark(r.sMsnInt);
    });
    if (mode == 2)
        marks.Mark(data.Global().sSvcMsnInt);
    // The number already chosen must stay in the list although a record holds it, so it is exempt
    // from removal. An empty `current` gives -1, and then the number of every visited record is
    // removed.
    const int currentValue = NumberValue(current);
    auto unmarkOthers = [&](const std::string &number) {
        if (NumberValue(number) != currentValue)
            marks.Unmark(number);
    };
    if (mode == 3)
        ForEachRecord<CData_DirectCall>(data.DirectCalls(), [&](CData_DirectCall &r) { unmarkOthers(r.sMsnInt); });
    if (mode == 4)
        ForEachRecord<CData_SignalOut>(data.Signals(), [&](CData_SignalOut &r) {
            // Only contacts of variant 4 take their number out of the list; a number kept in
            // another variant stays on offer.
            if (r.eSignalOutVariant == 4)
                unmarkOthers(r.sMsnInt);
        });
    return MarkedEntries(marks, current, true);
}

// Works the other way round from ComboFillMsnInt: marks mean taken or barred, and the unmarked
// values are offered.
ComboContent ComboFillMsnIntFree(CData_All &data, const std::string &current) {
    const Properties &props = EditionContext::Current().props;
    NumberMarks marks;
    ForEachRecord<CData_EndPointInt>(data.EndPointsInt(), [&](CData_EndPointInt &r) { marks.Mark(r.sMsnInt); });
    ForEachRecord<CData_TlnLst>(data.Teams(), [&](CData_TlnLst &r) {
        if (TypeOf(r.GetId()) == ObjType::TlnLstTeamExt)
            marks.Mark(r.sMsnTeam);
    });
    // A leading digit in the dial prefix bars the ten two-digit numbers that begin with it: "1"
    // bars 10 to 19, "0" bars 00 to 09.
    const std::string &dialPre = data.Global().sDialPre;
    if (!dialPre.empty() && dialPre[0] >= '0' && dialPre[0] <= '9')
        for (int k = 0; k < 10; ++k)
            marks.Mark(10 * (dialPre[0] - '0') + k);
    marks.Mark(data.Global().sSvcMsnInt);
    // Frees the edited record's own number so that it can be kept. This must follow the marking of
    // used numbers; the variant rules below run afterwards and still apply to it.
    marks.Unmark(current);

    // Variants 0 and 1 offer numbers below 100 only, so they need no prefix rule. Variant 2 leaves
    // 10 to 29 and 100 to 299 above the one-digit values, and variant 3 bars no range; in both, a
    // used 12 also takes 120 to 129, and a used 215 takes 21.
    switch (props.m_iBlockVariant) {
    case 0:
    case 1:
        for (int v = 100; v < 1000; ++v)
            marks.Mark(v);
        break;
    case 2:
        for (int v = 30; v < 100; ++v)
            marks.Mark(v);
        for (int v = 300; v < 1000; ++v)
            marks.Mark(v);
        marks.ApplyPrefixRule();
        break;
    case 3:
        marks.ApplyPrefixRule();
        break;
    default:
        break;
    }

    ComboContent content;
    content.entries.push_back({QString(), 0});
    for (int v = 0; v < 1000; ++v)
        if (!marks.IsMarked(v))
            content.entries.push_back({MsnIntText(v, props.m_fMsnInt9 != 0), v});
    content.selected = SelectStringIndex(content.entries, ui::QtText(current));
    return content;
}

// Tries all ten subscriber indexes under the port's two index bytes. A missing one is skipped, so
// gaps do not end the search.
ComboContent ComboFillPortMsnInt(CData_All &data, const std::string &current, const CData &port) {
    NumberMarks marks;
    const std::uint32_t portId = port.GetId();
    for (int index = 0; index < 10; ++index) {
        std::uint32_t id = ObjectId::Make(ObjType::EndPointInt, (portId >> 16) & 0xFF, (portId >> 8) & 0xFF, index);
        if (auto *subscriber = dynamic_cast<CData_EndPointInt *>(data.GetData(id)))
            marks.Mark(subscriber->sMsnInt);
    }
    return MarkedEntries(marks, current, false);
}

// Takes team records whose last id byte is not zero. The text is the byte before it in two digits,
// so an id ending in 0x0305 shows "03", and the whole id is the item data.
ComboContent ComboFillTeam(CData_All &data, const std::string &current) {
    ComboContent content;
    ForEachRecord<CData_TlnLst>(data.Teams(), [&](CData_TlnLst &r) {
        std::uint32_t id = r.GetId();
        if (TypeOf(id) == ObjType::TlnLstTeamExt && (id & 0xFF) != 0)
            content.entries.push_back({QStringLiteral("%1").arg((id >> 8) & 0xFF, 2, 10, QChar(u'0')),
                                       static_cast<qint64>(id)});
    });
    // An empty text would select entry 0 in SelectStringIndex. This list has no empty entry, so
    // that would pick a team nobody chose.
    content.selected = current.empty() ? -1 : SelectStringIndex(content.entries, ui::QtText(current));
    return content;
}

// Leaves `selected` at -1, so the caller has to choose an entry after filling.
ComboContent ComboFillTfeList(CData_All &data) {
    ComboContent content;
    content.entries.push_back({QString(), -1});
    // The door-intercom bell lists live in the signal list, beside the contacts.
    ForEachRecord<CData_TlnLst>(data.Signals(), [&](CData_TlnLst &r) {
        std::uint32_t id = r.GetId();
        if (TypeOf(id) != 17 || (id & 0xFF) != 0)
            return;
        // Keeps the text up to and including its last blank, so "AB 1 xy" becomes "AB 1 ". Without
        // a blank only the first character is left.
        std::string text = r.GetColumnText(0);
        std::size_t blank = text.rfind(' ');
        // The first character always stays.
        text = blank == std::string::npos ? text.substr(0, 1) : text.substr(0, std::max<std::size_t>(blank + 1, 1));
        content.entries.push_back({ui::QtText(text), static_cast<qint64>(id)});
    });
    return content;
}

// The index is set last, even when it is -1, because Qt makes the first item added to an empty
// combo box current. Filling can emit index signals, which matters to connected slots.
void ApplyCombo(QComboBox *combo, const ComboContent &content) {
    combo->clear();
    for (const ComboEntry &entry : content.entries)
        combo->addItem(entry.text, entry.data);
    combo->setCurrentIndex(content.selected);
}

// When it returns false the current selection is unchanged. The value -1 is refused before the
// search, although the empty entries of several lists carry it.
bool ComboSelectData(QComboBox *combo, qint64 data) {
    if (data == -1 || combo->count() == 0)
        return false;
    int index = combo->findData(data);
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    return true;
}

namespace {

constexpr int kExtS0Pmp = 1;
constexpr int kExtS0Pp = 2;
// Item data of entries that stand for no object; ComboSelectData does not search for it.
constexpr qint64 kNoData = -1;

// A point-to-point access without extension digits has one number and no indexes.
bool WithoutExtensions(const CData_PortS0 &port) { return port.ePortType == kExtS0Pp && port.iPpLen == 0; }

// The buffer suffices for the two formats used here: " %02d:  " with index 255 takes seven
// characters and the end mark.
QString IndexText(const char *format, int index) {
    char text[16];
    std::snprintf(text, sizeof text, format, index);
    return QString::fromLatin1(text);
}

} // namespace

ComboContent ComboFillPortExt(CData_All &data) {
    ComboContent content;
    content.entries.push_back({QString(), kNoData});
    ForEachRecord<CData_Port>(data.Ports(), [&](CData_Port &port) {
        if (port.ePortType == kExtS0Pmp || port.ePortType == kExtS0Pp)
            content.entries.push_back({ui::QtText(port.GetColumnText(0)), static_cast<qint64>(port.GetId())});
    });
    content.selected = 0;
    return content;
}

// Entry 0 is the port's own number without an end point behind it. The others join that number and
// an end point's: "55" and "21" at index 3 show as "03: 5521".
std::optional<ComboContent> ComboFillPortMsnExt(CData_All &data, std::uint32_t portId) {
    auto *port = dynamic_cast<CData_PortS0 *>(data.GetData(portId));
    if (!port)
        return std::nullopt;
    ComboContent content;
    const std::string own = port->GetColumnText(4);
    content.entries.push_back({ui::QtText(own + port->GetColumnText(5)), kNoData});
    content.selected = 0;
    // A port that dials its subscribers directly offers only its own number.
    if (!port->GetColumnText(5).empty())
        return content;
    const bool indexed = !WithoutExtensions(*port);
    for (int index = 0; index <= 0xFF; ++index) {
        std::uint32_t id = ObjectId::Make(ObjType::EndPointExtS0, (portId >> 16) & 0xFF, (portId >> 8) & 0xFF, index);
        CData *endPoint = data.GetData(id);
        // End points are numbered without gaps, so the first missing index ends the list. One that
        // exists with an empty number is only skipped, and later ones keep their index.
        if (!endPoint)
            break;
        const std::string number = endPoint->GetColumnText(2);
        if (number.empty())
            continue;
        QString text = indexed ? IndexText("%02d: ", index) : QString();
        content.entries.push_back({text + ui::QtText(own + number), static_cast<qint64>(id)});
    }
    return content;
}

ComboContent ComboFillMsnExt(CData_All &data) {
    ComboContent content;
    content.entries.push_back({QString(), kNoData});
    // Collected first: looking up a port moves the end-point list's cursor too, when
    // both live in one list.
    std::vector<CData_EndPointExtS0 *> endPoints;
    ForEachRecord<CData_EndPointExtS0>(data.EndPoints(), [&](CData_EndPointExtS0 &e) { endPoints.push_back(&e); });
    for (CData_EndPointExtS0 *endPoint : endPoints) {
        const std::string number = endPoint->GetColumnText(2);
        if (number.empty())
            continue;
        const std::uint32_t id = endPoint->GetId();
        // The port has the end point's two middle id bytes and a zero last byte. End points
        // without an S0 port, or on a port without extension digits, are left out.
        auto *port = dynamic_cast<CData_PortS0 *>(
            data.GetData(ObjectId::Make(ObjType::PortS0, (id >> 16) & 0xFF, (id >> 8) & 0xFF, 0)));
        if (!port || WithoutExtensions(*port))
            continue;
        QString text = ui::QtText(port->GetColumnText(0)) + IndexText(" %02d:  ", ObjectId::IndexC(id)) +
                       ui::QtText(port->GetColumnText(4) + port->GetColumnText(5) + number);
        content.entries.push_back({text, static_cast<qint64>(id)});
    }
    return content;
}
