/*
 * Keeps labelled counters and histograms in memory and writes them, together with values sampled
 * through callbacks, as Prometheus text. Callers register families first and then count through
 * the returned references. Each counter or histogram family guards its series with its own mutex,
 * which render() also takes, so a scrape is consistent within such a family but not across
 * families. The list of families has no lock, so registration must be over before other threads
 * render.
 */
#include "ops/Metrics.h"

#include <charconv>
#include <cmath>
#include <fstream>

#include <unistd.h>

namespace petrun::service {

namespace {
// Infinities and NaN are spelled as the text format expects. Other values get the shortest text
// that reads back as the same double, at most 24 characters, so the buffer suffices.
std::string number(double value) {
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  if (std::isnan(value)) return "NaN";
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : "NaN";
}

/// A label value as the text format wants it: backslash, double quote and newline escaped.
std::string escaped(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    if (c == '\\') out += "\\\\";
    else if (c == '"') out += "\\\"";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

/// {a="x",b="y"} with an optional extra label (a histogram's "le"); empty without labels.
std::string labelText(const std::vector<std::string>& names, const Labels& values, const std::string& extraName = {},
                      const std::string& extraValue = {}) {
  std::string out;
  // Pairs names with values up to the shorter list. With route "/runs" and an extra le of 0.5 the
  // result is {route="/runs",le="0.5"}.
  for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
    out += out.empty() ? "{" : ",";
    out += names[i] + "=\"" + escaped(values[i]) + "\"";
  }
  if (!extraName.empty()) {
    out += out.empty() ? "{" : ",";
    out += extraName + "=\"" + extraValue + "\"";
  }
  return out.empty() ? out : out + "}";
}
}  // namespace

void CounterFamily::add(const Labels& labels, uint64_t amount) {
  const std::lock_guard lock(mutex_);
  // A label set seen for the first time starts at 0 and then takes the amount.
  series_[labels] += amount;
}

uint64_t CounterFamily::value(const Labels& labels) const {
  const std::lock_guard lock(mutex_);
  const auto found = series_.find(labels);
  return found == series_.end() ? 0 : found->second;
}

void HistogramFamily::observe(const Labels& labels, double value) {
  // Finds the first bound not below the value, so bounds must ascend. With bounds 0.1, 0.5 and 1,
  // a value of 0.5 lands in index 1 and a value of 3 in index 3, the +Inf bucket. The bounds are
  // const, so no lock is needed yet.
  std::size_t bucket = 0;
  while (bucket < bounds_.size() && value > bounds_[bucket]) ++bucket;
  const std::lock_guard lock(mutex_);
  Series& series = series_[labels];
  // A new series has no buckets yet; the extra one catches values above the last bound.
  if (series.buckets.empty()) series.buckets.assign(bounds_.size() + 1, 0);
  ++series.buckets[bucket];
  series.sum += value;
  ++series.count;
}

CounterFamily& MetricsRegistry::counter(std::string name, std::string help, std::vector<std::string> labelNames) {
  families_.push_back(Family{std::move(name), std::move(help), std::move(labelNames), std::make_unique<CounterFamily>(),
                             nullptr, nullptr, false});
  // The family object lives on the heap, so this reference stays valid when families_ grows and
  // moves its entries.
  return *families_.back().counter;
}

HistogramFamily& MetricsRegistry::histogram(std::string name, std::string help, std::vector<std::string> labelNames,
                                            std::vector<double> bounds) {
  families_.push_back(Family{std::move(name), std::move(help), std::move(labelNames), nullptr,
                             std::make_unique<HistogramFamily>(std::move(bounds)), nullptr, false});
  return *families_.back().histogram;
}

void MetricsRegistry::gauge(std::string name, std::string help, std::function<double()> read) {
  families_.push_back(Family{std::move(name), std::move(help), {}, nullptr, nullptr, std::move(read), false});
}

void MetricsRegistry::sampledCounter(std::string name, std::string help, std::function<double()> read) {
  // Stored like a gauge; the final true only changes the TYPE line to counter.
  families_.push_back(Family{std::move(name), std::move(help), {}, nullptr, nullptr, std::move(read), true});
}

std::string MetricsRegistry::render() const {
  std::string out;
  for (const Family& family : families_) {
    const char* type = family.counter || family.sampledCounter ? "counter" : family.histogram ? "histogram" : "gauge";
    out += "# HELP " + family.name + " " + family.help + "\n";
    out += "# TYPE " + family.name + " " + type + "\n";
    if (family.counter) {
      const std::lock_guard lock(family.counter->mutex_);
      for (const auto& [labels, count] : family.counter->series_) {
        out += family.name + labelText(family.labelNames, labels) + " " + std::to_string(count) + "\n";
      }
    } else if (family.histogram) {
      const HistogramFamily& histogram = *family.histogram;
      const std::lock_guard lock(histogram.mutex_);
      for (const auto& [labels, series] : histogram.series_) {
        // Buckets are stored separately and summed here: stored counts 2, 0, 1 are written as 2,
        // 2, 3, and the last equals the series' count.
        uint64_t cumulative = 0;
        for (std::size_t i = 0; i < series.buckets.size(); ++i) {
          cumulative += series.buckets[i];
          const std::string bound = i < histogram.bounds_.size() ? number(histogram.bounds_[i]) : "+Inf";
          out += family.name + "_bucket" + labelText(family.labelNames, labels, "le", bound) + " " +
                 std::to_string(cumulative) + "\n";
        }
        out += family.name + "_sum" + labelText(family.labelNames, labels) + " " + number(series.sum) + "\n";
        out += family.name + "_count" + labelText(family.labelNames, labels) + " " + std::to_string(series.count) + "\n";
      }
    } else {
      // The callback runs on the rendering thread, with no lock of the registry held.
      out += family.name + " " + number(family.sample()) + "\n";
    }
  }
  return out;
}

ProcessMemory processMemory() {
  std::ifstream statm("/proc/self/statm");
  double pages = 0;
  double resident = 0;
  // The first two fields are total and resident size, both in pages; if either can't be read, both
  // sizes stay 0.
  if (!(statm >> pages >> resident)) return {};
  const double pageSize = static_cast<double>(sysconf(_SC_PAGESIZE));
  return {resident * pageSize, pages * pageSize};
}

}  // namespace petrun::service
