#include "api/ConnectionLimiter.h"

namespace petrun::service {

ConnectionSlot::~ConnectionSlot() {
  if (limiter_) limiter_->release(address_);
}

std::optional<ConnectionSlot> ConnectionLimiter::tryAcquire(const std::string& address) {
  const std::lock_guard lock(mutex_);
  if (open_ >= total_) return std::nullopt;
  std::size_t& fromAddress = byAddress_[address];
  if (fromAddress >= perAddress_) return std::nullopt;
  ++fromAddress;
  ++open_;
  return ConnectionSlot(*this, address);
}

std::size_t ConnectionLimiter::open() const {
  const std::lock_guard lock(mutex_);
  return open_;
}

void ConnectionLimiter::release(const std::string& address) {
  const std::lock_guard lock(mutex_);
  --open_;
  const auto entry = byAddress_.find(address);
  if (entry != byAddress_.end() && --entry->second == 0) byAddress_.erase(entry);
}

}  // namespace petrun::service
