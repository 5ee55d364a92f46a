/*
 * Counts open connections in total, per address and per network under one mutex, so that checking
 * the bounds and taking a place are one step. tryAcquire() raises the three counts and returns a
 * slot carrying both keys; the slot's destructor lowers the same three through release(). The slot
 * points to its limiter, which must therefore outlive it.
 */
#include "api/ConnectionLimiter.h"

#include "core/ClientAddress.h"

namespace petrun::service {

ConnectionSlot::~ConnectionSlot() {
  // A moved-from slot has a null limiter, so each place is given back once.
  if (limiter_) limiter_->release(address_, network_);
}

std::size_t ConnectionLimiter::countOf(const std::unordered_map<std::string, std::size_t>& counts,
                                       const std::string& key) {
  const auto found = counts.find(key);
  return found == counts.end() ? 0 : found->second;
}

void ConnectionLimiter::drop(std::unordered_map<std::string, std::size_t>& counts, const std::string& key) {
  const auto entry = counts.find(key);
  // Erasing at zero keeps the map to keys that still hold connections.
  if (entry != counts.end() && --entry->second == 0) counts.erase(entry);
}

std::optional<ConnectionSlot> ConnectionLimiter::tryAcquire(const std::string& address) {
  std::string network = clientNetwork(address);
  const std::lock_guard lock(mutex_);
  const std::size_t fromAddress = countOf(byAddress_, address);
  // With the default limits the reserve starts at 12,000 open connections: from there an address
  // holding 3 may open a fourth, but one holding 4 is refused. Adding instead of subtracting
  // avoids unsigned wrap-around when `reserved` exceeds `total`.
  const bool inReserve = open_ + def_.reserved >= def_.total;
  if (open_ >= def_.total || fromAddress >= def_.perAddress || countOf(byNetwork_, network) >= def_.perNetwork ||
      (inReserve && fromAddress >= def_.fewPerAddress)) {
    return std::nullopt;
  }
  ++byAddress_[address];
  ++byNetwork_[network];
  ++open_;
  return ConnectionSlot(*this, address, std::move(network));
}

std::size_t ConnectionLimiter::open() const {
  const std::lock_guard lock(mutex_);
  return open_;
}

void ConnectionLimiter::release(const std::string& address, const std::string& network) {
  const std::lock_guard lock(mutex_);
  --open_;
  drop(byAddress_, address);
  drop(byNetwork_, network);
}

}  // namespace petrun::service
