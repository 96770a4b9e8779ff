#pragma once
// PINs outside the PABX.
//
// The document keeps the remote-access PIN in a marked, reversible form, so that it is
// not readable at a glance in the file. Documents move between machines and users, so
// the form holds no secret: it is obfuscation, not protection. A plain six-digit PIN of
// an older document still reads. (The protocol layers' trace masks the PIN blocks of
// every frame they dump.)

#include <string>

namespace records {

// The document form of a PIN (at most 30 characters for up to 12 digits).
std::string EncodePinText(const std::string &pin);
// The PIN of a document text: a marked form decoded, any other text as it stands (the
// caller's conversion then checks it).
std::string DecodePinText(const std::string &text);

} // namespace records
