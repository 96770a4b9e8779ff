#pragma once
// The call by which the configuration program reaches the PABX over ISDN. The
// PABX recognises a configuration call by its calling subaddress; its side (the
// simulator's exchange included) expects this same value.

namespace protocol::capi {

inline constexpr const char *ConfigCallCallingNumber = "11";
inline constexpr const char *ConfigCallCalledNumber = "59";
inline constexpr const char *ConfigCallCallingSubaddress = "KF";
inline constexpr unsigned short ConfigCallCip = 2;

} // namespace protocol::capi
