/*
 * Gives column values a common reading whatever native form the driver returned, and picks the
 * engine from the address. A column index out of range throws std::out_of_range, not
 * DatabaseError.
 */
#include "storage/Database.h"

#include <charconv>

#include "storage/PostgresDatabase.h"
#include "storage/SqliteDatabase.h"

namespace petrun::service {

bool SqlRow::isNull(std::size_t column) const {
  return std::holds_alternative<std::monostate>(values_.at(column));
}

// A double loses its fraction, so 2.9 reads as 2. Text must be a whole integer.
int64_t SqlRow::integer(std::size_t column) const {
  const SqlValue& value = values_.at(column);
  if (const auto* number = std::get_if<int64_t>(&value)) return *number;
  if (const auto* real = std::get_if<double>(&value)) return static_cast<int64_t>(*real);
  if (const auto* text = std::get_if<std::string>(&value)) {
    int64_t out = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), out);
    // Parsing "12ab" stops at "a" without an error, so the end must be checked as well.
    if (error != std::errc() || end != text->data() + text->size()) throw DatabaseError("column is not an integer");
    return out;
  }
  return 0;
}

// Integers are widened and text is parsed in full, independent of the locale.
double SqlRow::real(std::size_t column) const {
  const SqlValue& value = values_.at(column);
  if (const auto* real = std::get_if<double>(&value)) return *real;
  if (const auto* number = std::get_if<int64_t>(&value)) return static_cast<double>(*number);
  if (const auto* text = std::get_if<std::string>(&value)) {
    double out = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), out);
    if (error != std::errc() || end != text->data() + text->size()) throw DatabaseError("column is not a number");
    return out;
  }
  return 0;
}

// An integer 42 becomes "42" and NULL becomes nullopt, which keeps it distinct from an empty
// string; a double is refused.
std::optional<std::string> SqlRow::text(std::size_t column) const {
  const SqlValue& value = values_.at(column);
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  if (const auto* number = std::get_if<int64_t>(&value)) return std::to_string(*number);
  if (std::holds_alternative<double>(value)) throw DatabaseError("column is not text");
  return std::nullopt;
}

std::unique_ptr<DatabaseFactory> makeDatabaseFactory(const std::string& address, const DatabaseLimits& limits) {
  // SQLite gets only the path after the scheme, while PostgreSQL gets the address whole.
  if (address.starts_with("sqlite:")) return std::make_unique<SqliteDatabaseFactory>(address.substr(7), limits);
  if (address.starts_with("postgresql://") || address.starts_with("postgres://")) {
    return std::make_unique<PostgresDatabaseFactory>(address, limits);
  }
  throw DatabaseError("--db must be sqlite:PATH or postgresql://...");
}

}  // namespace petrun::service
