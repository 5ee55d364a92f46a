/*
 * Recognises a PROXY header by its first bytes and parses it as text or binary. parseProxyHeader
 * picks the version and hands over to parseV1 or parseV2, which report the header's length and,
 * where it has one, the client's address as canonical text. Nothing is kept between calls: a
 * caller that gets NeedMore calls again with all the bytes from the start.
 */
#include "api/ProxyHeader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include <arpa/inet.h>
#include <sys/socket.h>

namespace petrun::service {

namespace {
constexpr std::array<uint8_t, 12> kV2Signature{0x0D, 0x0A, 0x0D, 0x0A, 0x00, 0x0D, 0x0A, 0x51, 0x55, 0x49, 0x54, 0x0A};
constexpr std::string_view kV1Prefix = "PROXY ";
// Counts the closing "\r\n".
constexpr std::size_t kV1MaxLength = 107;
// The 12 signature bytes, one for version and command, one for family and protocol, and two for
// the length of the rest.
constexpr std::size_t kV2FixedLength = 16;

ProxyHeader invalid() { return {ProxyHeader::Status::Invalid, 0, std::nullopt}; }

/// A dotted or colon address of the family, in its canonical text form; nullopt when malformed.
std::optional<std::string> addressText(int family, std::string_view text) {
  if (text.empty() || text.size() >= INET6_ADDRSTRLEN) return std::nullopt;
  // inet_pton needs a terminated string, which a view does not promise.
  const std::string copy(text);
  std::array<unsigned char, sizeof(in6_addr)> binary{};
  if (inet_pton(family, copy.c_str(), binary.data()) != 1) return std::nullopt;
  // One address gets one spelling, whatever the sender wrote: "0:0:0:0:0:0:0:1" becomes "::1".
  std::array<char, INET6_ADDRSTRLEN> canonical{};
  inet_ntop(family, binary.data(), canonical.data(), canonical.size());
  return std::string(canonical.data());
}

bool isPort(std::string_view text) {
  // The number must use up the whole text and have no leading zero: "0" and "443" pass, "080",
  // "65536" and "80x" do not.
  unsigned port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  return error == std::errc() && end == text.data() + text.size() && port <= 65535 && !text.empty() &&
         (text == "0" || text.front() != '0');
}

/// "PROXY TCP4 src dst sport dport\r\n" or "PROXY UNKNOWN ...\r\n".
ProxyHeader parseV1(std::string_view bytes) {
  const auto end = bytes.find("\r\n");
  if (end == std::string_view::npos) {
    // With 106 bytes or fewer the line can still end in time; at 107 without an end it is too
    // long.
    return bytes.size() < kV1MaxLength ? ProxyHeader{} : invalid();
  }
  if (end + 2 > kV1MaxLength) return invalid();
  std::string_view line = bytes.substr(kV1Prefix.size(), end - kV1Prefix.size());
  std::array<std::string_view, 5> words{};
  std::size_t count = 0;
  // Stops after five words. Whatever is left in `line` then shows that there were too many, and a
  // double space yields an empty word that fails the checks below.
  while (!line.empty() && count < words.size()) {
    const auto space = line.find(' ');
    words[count++] = line.substr(0, space);
    line = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
  }
  const std::size_t length = end + 2;
  // The rest of an UNKNOWN line is ignored. "PROXY UNKNOWN\r\n" has its end at 13, so its length
  // is 15.
  if (words[0] == "UNKNOWN") return {ProxyHeader::Status::Done, length, std::nullopt};
  const int family = words[0] == "TCP4" ? AF_INET : words[0] == "TCP6" ? AF_INET6 : -1;
  if (family < 0 || count != 5 || !line.empty() || !isPort(words[3]) || !isPort(words[4])) return invalid();
  auto source = addressText(family, words[1]);
  // The destination must be well formed too, though only the source is returned.
  if (!source || !addressText(family, words[2])) return invalid();
  return {ProxyHeader::Status::Done, length, std::move(source)};
}

ProxyHeader parseV2(std::span<const uint8_t> bytes) {
  if (bytes.size() < kV2FixedLength) return {};
  const uint8_t versionCommand = bytes[12];
  const uint8_t familyProtocol = bytes[13];
  // The length is big-endian and leaves out the fixed part: bytes 0x00 0x0C give 16 + 12 = 28.
  const std::size_t length = kV2FixedLength + ((std::size_t{bytes[14]} << 8) | bytes[15]);
  // Refused as soon as the length is known, instead of waiting for bytes that would not fit the
  // limit.
  if ((versionCommand >> 4) != 2 || length > kMaxProxyHeaderBytes) return invalid();
  const uint8_t command = versionCommand & 0x0F;
  if (command > 1) return invalid();
  if (bytes.size() < length) return {};
  if (command == 0) return {ProxyHeader::Status::Done, length, std::nullopt};  // LOCAL: the balancer itself
  const uint8_t family = familyProtocol >> 4;
  const uint8_t* address = bytes.data() + kV2FixedLength;
  std::array<char, INET6_ADDRSTRLEN> text{};
  // 12 bytes are two IPv4 addresses of 4 and two ports of 2; for IPv6 it is 2 * 16 + 2 * 2 = 36.
  // The source address comes first, and extra bytes after the ports are covered by the length.
  if (family == 1 && length >= kV2FixedLength + 12) {
    inet_ntop(AF_INET, address, text.data(), text.size());
  } else if (family == 2 && length >= kV2FixedLength + 36) {
    inet_ntop(AF_INET6, address, text.data(), text.size());
  } else if (family == 1 || family == 2) {
    return invalid();  // too short for its addresses
  } else {
    return {ProxyHeader::Status::Done, length, std::nullopt};  // a local socket or unspecified
  }
  return {ProxyHeader::Status::Done, length, std::string(text.data())};
}
}  // namespace

ProxyHeader parseProxyHeader(std::span<const uint8_t> bytes) {
  const std::size_t v2Known = std::min(bytes.size(), kV2Signature.size());
  // Compares only as many bytes as have arrived. The two formats differ in their first byte, so a
  // partial start is enough to choose, and parseV2 asks for more below 16 bytes.
  if (v2Known > 0 && std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(v2Known), kV2Signature.begin())) {
    return parseV2(bytes);
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::size_t v1Known = std::min(text.size(), kV1Prefix.size());
  // "PRO" may still become a header, while "GET" is refused at once. Empty input matches trivially
  // and yields NeedMore.
  if (text.substr(0, v1Known) != kV1Prefix.substr(0, v1Known)) return invalid();
  if (text.size() <= kV1Prefix.size()) return {};
  return parseV1(text);
}

}  // namespace petrun::service
