#pragma once
// What the passes of the whole configuration share: the rebuild of a list, the
// number-use tables indexed by a number's value, and typed walks over a list.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "data/cdata_lstdata.h"

namespace all {

// A list made anew: each wanted record is taken over from the old list (Take) or made
// (Add); Commit puts the new list in place of the old one, whose leftovers go. The old
// list's records wait in id order beside the rebuild, so that taking one moves no other
// (a pass takes hundreds, front first). A rebuild left without Commit puts the untaken
// ones back.
class ListRebuild {
public:
    ListRebuild(std::unique_ptr<CData_LstData> &list, unsigned capacity);
    ~ListRebuild();
    ListRebuild(const ListRebuild &) = delete;
    ListRebuild &operator=(const ListRebuild &) = delete;
    // The old list's record with that id, now in the new list; null when it had none.
    CData *Take(std::uint32_t id);
    // The old list's record with that id while it is not taken; null otherwise.
    CData *Old(std::uint32_t id);
    // Puts a record in the new list; null (and a trace line) when the list is full.
    CData *Add(std::unique_ptr<CData> record);
    // Take, or Add(make()) when the old list has no such record.
    template <class Make>
    CData *TakeOrAdd(std::uint32_t id, Make make)
    {
        if (CData *taken = Take(id))
            return taken;
        return Add(make());
    }
    CData_LstData &New() { return *m_new; }
    void Commit();

private:
    // The old record's place, or the end when the old list had no such id. Passes ask in
    // id order, so the place behind the last answer is tried first.
    std::size_t PlaceOf(std::uint32_t id);

    std::unique_ptr<CData_LstData> &m_list;
    std::unique_ptr<CData_LstData> m_new;
    std::vector<std::unique_ptr<CData>> m_old; // a taken record leaves a null
    std::vector<std::uint32_t> m_oldIds;
    std::size_t m_lastPlace = 0;
    bool m_committed = false;
};

// Internal numbers have at most three digits: their decimal value indexes these tables.
constexpr int kNumberValues = 1000;

// The value of a number's leading digits; 0 when it has none; -1 when it is 1000 or
// more, which no table holds.
int NumberValue(std::string_view number);

// The ten numbers of the trunk-code decade (none when the trunk code does not start
// with a digit); 9 stays free while the one-digit number 9 exists.
template <class Mark>
void ForTrunkDecade(std::string_view dialPre, bool msnInt9, Mark mark)
{
    if (dialPre.empty() || dialPre[0] < '0' || dialPre[0] > '9')
        return;
    const int d = dialPre[0] - '0';
    for (int v = 10 * d; v < 10 * d + 10; ++v)
        if (!(msnInt9 && v == 9))
            mark(v);
}

// The record as a T, or null. The exact type is checked first: a list mostly holds
// records of one kind, and the cast's search of the hierarchy costs more than most passes
// do with a record.
template <class T>
T *As(CData *record)
{
    if (record && typeid(*record) == typeid(T))
        return static_cast<T *>(record);
    return dynamic_cast<T *>(record);
}

// Calls f(T&) for every element of the list that is a T, in id order.
template <class T, class F>
void ForEach(CData_LstData &list, F f)
{
    for (CData *d = list.GetFirst(); d; d = list.GetNext())
        if (auto *t = As<T>(d))
            f(*t);
}

// The element with that id as a T, or null.
template <class T>
T *Find(CData_LstData &list, std::uint32_t id)
{
    return As<T>(list.Get(id));
}

void Trace(std::string_view text);

} // namespace all
