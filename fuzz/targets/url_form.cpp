// The service's form and query reading: the text is decoded into fields, which the typed readers
// then check; every value either reads within its bounds or leaves a problem naming the field.
#include "FuzzInput.h"

#include "api/FormReader.h"
#include "api/UrlForm.h"

using petrun::service::Form;
using petrun::service::FormReader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = petrun::fuzz::text(data, size);
  (void)petrun::service::url::decode(text, false);
  Form form;
  petrun::service::url::parseForm(text, form);
  FormReader reader(form);
  const auto name = reader.text("name", 32, false);
  if (name && name->size() > 32) __builtin_trap();
  const auto count = reader.integer("count", -5, 1000, false);
  if (count && (*count < -5 || *count > 1000)) __builtin_trap();
  const auto distance = reader.number("distance", 0, 1e6, false);
  if (distance && !(*distance >= 0 && *distance <= 1e6)) __builtin_trap();
  (void)reader.boolean("flag", false);
  const auto cents = reader.cents("coins", 1e6, false);
  if (cents && (*cents < 0 || *cents > 100'000'000)) __builtin_trap();
  (void)reader.powerUps("powerups", false);
  if (reader.problem() && reader.problem()->field.empty()) __builtin_trap();
  return 0;
}
