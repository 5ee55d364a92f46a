#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace petrun::service {

/// Label values of one series, in the order of its family's label names.
using Labels = std::vector<std::string>;

/// A count that only goes up, one series per set of label values.
class CounterFamily {
 public:
  void add(const Labels& labels, uint64_t amount = 1);
  /// The series' count; 0 when it was never counted.
  uint64_t value(const Labels& labels) const;

 private:
  friend class MetricsRegistry;
  mutable std::mutex mutex_;
  std::map<Labels, uint64_t> series_;
};

/// Observations sorted into cumulative buckets by upper bound, with their sum and count.
class HistogramFamily {
 public:
  explicit HistogramFamily(std::vector<double> bounds) : bounds_(std::move(bounds)) {}
  void observe(const Labels& labels, double value);

 private:
  friend class MetricsRegistry;
  struct Series {
    std::vector<uint64_t> buckets;  ///< per bound, not cumulative; the last one is +Inf
    double sum = 0;
    uint64_t count = 0;
  };
  const std::vector<double> bounds_;
  mutable std::mutex mutex_;
  std::map<Labels, Series> series_;
};

/// The service's metrics, written in Prometheus's text exposition format (version 0.0.4).
///
/// Responsible for: the families in the order they were added, each with its HELP and TYPE
/// lines; counters and histograms kept here and counted from any thread, gauges read from their
/// source at each scrape. Label values are escaped; callers keep their number bounded (a route
/// template, never a raw path).
class MetricsRegistry {
 public:
  CounterFamily& counter(std::string name, std::string help, std::vector<std::string> labelNames);
  HistogramFamily& histogram(std::string name, std::string help, std::vector<std::string> labelNames,
                             std::vector<double> bounds);
  /// A value read when the metrics are written.
  void gauge(std::string name, std::string help, std::function<double()> read);
  /// A count kept elsewhere (it only goes up), read when the metrics are written.
  void sampledCounter(std::string name, std::string help, std::function<double()> read);

  std::string render() const;

 private:
  struct Family {
    std::string name;
    std::string help;
    std::vector<std::string> labelNames;
    std::unique_ptr<CounterFamily> counter;
    std::unique_ptr<HistogramFamily> histogram;
    std::function<double()> sample;
    bool sampledCounter = false;
  };
  std::vector<Family> families_;
};

/// The resident and virtual size of this process in bytes (from /proc/self/statm); 0 when unknown.
struct ProcessMemory {
  double residentBytes = 0;
  double virtualBytes = 0;
};
ProcessMemory processMemory();

}  // namespace petrun::service
