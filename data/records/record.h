#pragma once
// The two slots every record class fills alike: equality over the fields its Tie()
// names (same class and id, every compared field equal) and the deep copy. A record
// class derives from Record<itself, its base> instead of writing them again.
//
//   class CData_DialInd : public records::Record<CData_DialInd> { ... auto Tie() const; };

#include <memory>
#include <typeinfo>

#include "data/cdata.h"

namespace records {

template <class Derived, class Base = CData>
class Record : public Base {
public:
    using Base::Base;

    bool operator==(const CData &other) const override
    {
        const auto &self = static_cast<const Derived &>(*this);
        auto *that = dynamic_cast<const Derived *>(&other);
        return that && typeid(*that) == typeid(self) && self.GetId() == that->GetId() && self.Tie() == that->Tie();
    }

    std::unique_ptr<CData> NewDeepCopy() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived &>(*this));
    }
};

} // namespace records
