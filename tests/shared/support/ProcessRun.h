#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace petrun::test {

/// What a finished child process printed (stdout and stderr together) and its exit status.
struct ProcessResult {
  int exitCode = -1;
  std::string output;
};

inline std::string shellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

/// Runs a program with arguments (no shell interpretation of them) and waits for it.
inline ProcessResult runProcess(const std::vector<std::string>& command) {
  std::string line;
  for (const auto& word : command) line += shellQuoted(word) + " ";
  line += "2>&1";
  ProcessResult result;
  FILE* pipe = ::popen(line.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer{};
  size_t read = 0;
  while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), read);
  const int status = ::pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace petrun::test
