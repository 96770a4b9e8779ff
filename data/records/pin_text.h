#pragma once
// PINs outside the PABX.
//
// The document keeps the remote-access PIN in a marked, reversible form, so that it is
// not readable at a glance in the file. Documents move between machines and users, so
// the form holds no secret: it is obfuscation, not protection. A plain six-digit PIN of
// an older document still reads.
//
// Trace lines and hex dumps of PABX blocks must never show a PIN: MaskPins hides the
// PIN digits of the blocks that carry one (codes 17, 31 and 32).

#include <cstdint>
#include <span>
#include <string>

namespace records {

// The document form of a PIN (at most 30 characters for up to 12 digits).
std::string EncodePinText(const std::string &pin);
// The PIN of a document text: a marked form decoded, any other text as it stands (the
// caller's conversion then checks it).
std::string DecodePinText(const std::string &text);

// Replaces the PIN digits of a configuration block in place by '*'; other blocks stay.
void MaskPins(std::span<std::uint8_t> block);

} // namespace records
