#pragma once

#include <filesystem>
#include <string>

#include "core/ServiceLog.h"

namespace petrun::service {

/// Hands a one-time code to its owner.
class CodeDelivery {
 public:
  virtual ~CodeDelivery() = default;
  /// False when the code could not be handed over (the caller tells the player to retry).
  virtual bool deliver(const std::string& email, const std::string& code) = 0;
};

/// Development delivery: one file per address in a folder, holding the latest code, readable
/// by its owner only. The log says which file changed, never the code.
class OutboxDelivery final : public CodeDelivery {
 public:
  OutboxDelivery(std::filesystem::path folder, ServiceLog& log) : folder_(std::move(folder)), log_(log) {}
  bool deliver(const std::string& email, const std::string& code) override;
  /// The file that holds the latest code of an (already validated, lower-case) address.
  std::filesystem::path fileFor(const std::string& email) const { return folder_ / (email + ".txt"); }

 private:
  std::filesystem::path folder_;
  ServiceLog& log_;
};

/// SMTP settings; the password comes from a file, never from the command line.
struct SmtpDef {
  std::string url;   ///< smtp://host:587 (STARTTLS required) or smtps://host:465
  std::string from;  ///< "Name <address>"
  std::string user;  ///< empty: no authentication
  std::string password;
};

/// Sends the code as a short mail through libcurl.
class SmtpDelivery final : public CodeDelivery {
 public:
  SmtpDelivery(SmtpDef def, ServiceLog& log) : def_(std::move(def)), log_(log) {}
  bool deliver(const std::string& email, const std::string& code) override;

 private:
  SmtpDef def_;
  ServiceLog& log_;
};

}  // namespace petrun::service
