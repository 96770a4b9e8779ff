#pragma once
// The ids of the texts Remotesvc takes from its resource library "RSresGer".

namespace remotesvc {

inline constexpr unsigned kStrTitle = 1;
inline constexpr unsigned kStrTipIdle = 2;
inline constexpr unsigned kStrTipRinging = 3;
inline constexpr unsigned kStrTipConnected = 4;
inline constexpr unsigned kStrCapiFailed = 5;
inline constexpr unsigned kStrListenFailed = 6;
inline constexpr unsigned kStrAbout = 8;
inline constexpr unsigned kStrOwnService = 9;
inline constexpr unsigned kStrServiceHeader = 10;
inline constexpr unsigned kStrIdentifyService = 11;
inline constexpr unsigned kStrAskCaller = 12;
inline constexpr unsigned kStrIncoming = 13;
inline constexpr unsigned kStrVersionTag = 15;
inline constexpr unsigned kStrStateTitle = 16;
inline constexpr unsigned kStrExitQuestion = 20;
inline constexpr unsigned kStrOpenFailed = 21;
inline constexpr unsigned kStrFirstStateHeader = 30; // 30 to 34
inline constexpr unsigned kStrIdentifying = 40;
inline constexpr unsigned kStrNoReply = 41;
inline constexpr unsigned kStrBadReply = 42;

// Icons of our own, by the ids the windows use.
inline constexpr int kIconIdle = 103;
inline constexpr int kIconConnected = 105;
inline constexpr int kIconService = 110;
inline constexpr int kIconStateIdentify = 120;
inline constexpr int kIconStateConnection = 122;
inline constexpr int kIconRinging = 124; // 124 to 127 while it rings

} // namespace remotesvc
