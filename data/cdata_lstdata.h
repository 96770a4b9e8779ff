#pragma once
// CData_LstData: the fixed-capacity list in which the whole configuration keeps all
// objects of one kind, sorted by ascending id, no two with the same id. The list owns
// its elements. One cursor serves one walk at a time (GetFirst/GetNext); Get moves it
// too, so a look-up inside a walk restarts the walk.

#include <cstddef>
#include <memory>
#include <vector>

#include "data/cdata.h"

class CData_LstData : public CData {
public:
    explicit CData_LstData(unsigned capacity);

    unsigned GetCount() const { return static_cast<unsigned>(m_elements.size()); }
    unsigned GetCapacity() const { return m_capacity; }

    // Element 0 (null when empty); the cursor then stands behind it.
    CData *GetFirst();
    // The element at the cursor, cursor + 1; at the end null and the cursor back to 0.
    CData *GetNext();
    // The element with that id, cursor behind it; null when absent (cursor 0, except
    // that an empty list leaves the cursor alone).
    CData *Get(std::uint32_t id);
    // Puts the element at its place by id and takes it over; an element of the same id
    // is deleted and replaced (this never fails for want of room). Null when the list is
    // full: then `element` stays the caller's, untouched. Adding the very object the
    // list already holds changes nothing.
    CData *Add(std::unique_ptr<CData> &&element);
    // Takes the element with that id out (the caller owns it); null when absent. The
    // cursor does not move, so a walk that removes uses RemoveCurrent.
    std::unique_ptr<CData> Remove(std::uint32_t id);
    // Takes every element out, in id order (the caller owns them); the cursor goes back
    // to the start.
    std::vector<std::unique_ptr<CData>> RemoveAll();
    // Takes out the element last returned by GetFirst, GetNext or Get; the cursor then
    // stands on the element that followed it. Null when no element is current.
    std::unique_ptr<CData> RemoveCurrent();
    // 0 when n is above the count; else deletes the elements from position n on, 1.
    int SetSize(unsigned n);
    // The elements ordered by their texts in columns c1, then c2, in the PABX's
    // collation, empty texts last; elements equal in both keep their id order. The list
    // still owns the elements.
    std::vector<CData *> NewSortedArray(int column1, int column2) const;
    // Orders two elements as NewSortedArray does: -1, 0 or 1.
    static int CompareColumns(const CData &a, const CData &b, int column1, int column2);
    // Puts the elements into the order of NewSortedArray and gives each its new position
    // through `renumber(element, i)`, which must give ids rising with i; an element for
    // which it answers false is dropped and takes no position. The cursor goes back to
    // the start.
    using Renumber = bool (*)(CData &element, unsigned position);
    void SortRenumbered(int column1, int column2, Renumber renumber);

    const char *GetClassName() const override;
    // Equal ids, equal counts and element i equal to element i for every i.
    bool operator==(const CData &other) const override;
    std::unique_ptr<CData> NewDeepCopy() const override;
    // Each element's MoveFile in list order; 1.
    int MoveFile(CData_FileExRam &file, int direction, int version) override;
    int TraceContents(int columns) const override;
    // Each element's Transform: those that answer 0 are dropped, the others re-added by
    // their new ids (a later element replaces an earlier one of the same new id). 1.
    int Transform(int kind) override;

private:
    // The positions of the elements in the order of NewSortedArray.
    std::vector<std::size_t> SortedPositions(int column1, int column2) const;
    // First position whose id is not below `id`, or count-1 when all are below.
    unsigned LowerBound(std::uint32_t id) const;

    unsigned m_capacity;
    unsigned m_cursor = 0;
    std::vector<std::unique_ptr<CData>> m_elements;
};
