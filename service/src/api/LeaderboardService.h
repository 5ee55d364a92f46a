#pragma once

#include "api/ApiReply.h"
#include "api/AuthService.h"
#include "core/ServiceConfig.h"
#include "storage/Storage.h"

namespace petrun::service {

/// The ranking: best plausible live run first, ties going to whoever reached it first.
///
/// Responsible for: the top rows plus the caller's own row with its rank, and the same rows
/// without ids or e-mails for guests. Reads go along the ranking index.
class LeaderboardService {
 public:
  LeaderboardService(const ServiceConfig& config, Storage& storage) : config_(config), storage_(storage) {}

  ApiReply top(const Caller& caller);
  ApiReply guestTop();

 private:
  const ServiceConfig& config_;
  Storage& storage_;
};

}  // namespace petrun::service
