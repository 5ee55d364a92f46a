// The PROXY protocol header a load balancer sends first (version 1 text or version 2 binary).
// Besides not crashing: a whole header is never longer than the bytes given, names a valid
// address when it names one, and every prefix shorter than it reads as incomplete (a reader may
// consume every byte it has seen while the header is incomplete).
#include <arpa/inet.h>

#include <cstdlib>

#include "FuzzInput.h"
#include "api/ProxyHeader.h"

using petrun::service::ProxyHeader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const ProxyHeader header = petrun::service::parseProxyHeader(bytes);
  if (header.status != ProxyHeader::Status::Done) return 0;
  if (header.length == 0 || header.length > size) std::abort();
  if (header.source) {
    unsigned char address[16];
    if (inet_pton(AF_INET, header.source->c_str(), address) != 1 && inet_pton(AF_INET6, header.source->c_str(), address) != 1) {
      std::abort();
    }
  }
  for (std::size_t cut = 1; cut < header.length; ++cut) {
    if (petrun::service::parseProxyHeader(bytes.first(cut)).status != ProxyHeader::Status::NeedMore) std::abort();
  }
  return 0;
}
