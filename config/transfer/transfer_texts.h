#pragma once
// The transfer dialog's texts: which status line each job shows while running, after an error,
// after a rejection and after a failed open, and the texts behind those ids.

#include <cstdint>
#include <string>

namespace config::transfer {

inline constexpr int kTextOpenFailed = 578;
inline constexpr int kTextPattern = 580;
inline constexpr int kTextAskSend = 591;
inline constexpr int kTextAskRead = 592;

// The animation pattern when string 580 cannot be loaded.
inline constexpr const char *kDefaultPattern = "0101100110110101010111011010011010101101010011010100110100110101";

// The status text id for a job (0..11) given the transfer layer's state (0 error, 0xFFFF
// rejected, anything else running); kTextOpenFailed when the open failed or the job is unknown.
int StatusTextId(std::uint32_t job, bool openFailed, std::uint32_t state);

// The text of one of the transfer ids above, empty when there is none.
std::string TransferText(int id);

} // namespace config::transfer
