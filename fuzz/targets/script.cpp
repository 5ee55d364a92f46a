// The scripted-run parser: any text either parses or is refused with ScriptError.
#include "FuzzInput.h"
#include "engine/script/ScriptParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    petrun::engine::ScriptParser::parse(petrun::fuzz::text(data, size), "fuzz.txt");
  } catch (const petrun::engine::ScriptError&) {
  }
  return 0;
}
