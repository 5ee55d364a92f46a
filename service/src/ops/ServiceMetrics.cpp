/*
 * Registers the service's own counters and histograms in one registry and keeps references to
 * them, so request code can count without looking up names. The order of registration here is the
 * order of the scrape output.
 */
#include "ops/ServiceMetrics.h"

namespace petrun::service {

namespace {
/// Seconds, from a cached reply to a statement that waits for its timeout.
const std::vector<double> kLatencyBounds{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10};
}  // namespace

// The registry is declared before the references, so it exists when these initialisers run. Label
// values must later be passed in the order given here, such as route and then status.
ServiceMetrics::ServiceMetrics()
    : requests(registry.counter("petrun_http_requests_total",
                                "Requests answered, by route (\"unknown\" for any other path) and status.",
                                {"route", "status"})),
      duration(registry.histogram("petrun_http_request_duration_seconds",
                                  "Time from a request's last byte read to its reply, by route.", {"route"},
                                  kLatencyBounds)),
      queueWait(registry.histogram("petrun_storage_queue_wait_seconds",
                                   "Time a request waited for a storage worker.", {}, kLatencyBounds)),
      rateLimited(registry.counter("petrun_rate_limit_refusals_total",
                                   "Requests or connections refused by a limit, by kind.", {"kind"})),
      flaggedRuns(registry.counter("petrun_flagged_runs_total", "Runs stored flagged (never ranked), by reason.",
                                   {"reason"})) {}

}  // namespace petrun::service
