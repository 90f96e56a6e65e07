#pragma once
// The consent-region check: whether advertising consent must be asked. The
// answer of GET /getconfig/pubvendors is searched for a marker; anything
// unexpected (no answer, no marker, nothing after it) means consent is required.

#include <cstdint>
#include <string>
#include <string_view>

namespace ConsentCheck {

inline constexpr std::string_view kPath = "/getconfig/pubvendors";
inline constexpr std::string_view kMarker = "is_request_in_eea_or_unknown\":";

/// True unless the marker is followed (after white space) by "false".
bool ParseAnswer(std::string_view body);

/// Downloads the answer (blocking, bounded by `timeoutMs`) and parses it; any failure is
/// logged and counts as true. `region` is passed along as a query parameter when not empty.
bool Ask(const std::string& host, std::uint16_t port, const std::string& region, int timeoutMs);

}  // namespace ConsentCheck
