#pragma once

#include "ops/Metrics.h"

namespace petrun::service {

/// The counts and timings the service keeps for its operators (see docs/service.md for each).
/// Gauges and counts held by other parts (queue depth, open connections, database errors,
/// memory) are added to `registry` by whoever wires those parts.
struct ServiceMetrics {
  ServiceMetrics();
  ServiceMetrics(const ServiceMetrics&) = delete;
  ServiceMetrics& operator=(const ServiceMetrics&) = delete;

  MetricsRegistry registry;
  CounterFamily& requests;         ///< petrun_http_requests_total{route,status}
  HistogramFamily& duration;       ///< petrun_http_request_duration_seconds{route}, read to reply
  HistogramFamily& queueWait;      ///< petrun_storage_queue_wait_seconds
  CounterFamily& rateLimited;      ///< petrun_rate_limit_refusals_total{kind}
  CounterFamily& flaggedRuns;      ///< petrun_flagged_runs_total{reason}
};

}  // namespace petrun::service
