/*
 * Unpacks a nibble list of dialling codes and hands each code to the visitor as characters. A
 * code's length is not stored but follows from the separators passed so far, so the list can only
 * be walked from its front.
 */
#include "lcr/core/international_codes.h"

#include <string>

namespace lcr {

namespace {

constexpr std::uint8_t kGroupSeparator = 0xC;
constexpr std::uint8_t kSectionEnd = 0xD;

} // namespace

InternationalCodeWalk WalkInternationalCodes(Bytes section, const InternationalCodeVisitor &visit) {
    using Status = InternationalCodeWalk::Status;
    InternationalCodeWalk walk;
    NibbleReader reader(section, 2);
    std::size_t codeLength = 1;
    std::string digits;
    while (auto nibble = reader.Next()) {
        if (*nibble == kGroupSeparator) {
            // Two separators in a row skip a length: the nibbles 1 C C 1 2 3 D give the codes 1
            // and 123.
            ++codeLength;
            ++walk.separators;
            continue;
        }
        if (*nibble == kSectionEnd) {
            walk.status = Status::Ended;
            walk.length = reader.BytesThroughLast();
            return walk;
        }
        digits.assign(1, DigitChar(*nibble));
        while (digits.size() < codeLength) {
            auto next = reader.Next();
            if (!next) {
                walk.status = Status::RunsPastEnd;
                return walk;
            }
            if (*next == kGroupSeparator || *next == kSectionEnd) {
                walk.status = Status::BrokenCode;
                return walk;
            }
            digits += DigitChar(*next);
        }
        // A code the visitor stops at is not counted, so walk.codes is then its index.
        if (visit && !visit(walk.codes, digits)) {
            walk.status = Status::Stopped;
            return walk;
        }
        ++walk.codes;
    }
    walk.status = Status::RunsPastEnd;
    return walk;
}

} // namespace lcr
