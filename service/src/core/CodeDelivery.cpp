/*
 * Delivers a one-time sign-in code in one of two ways: OutboxDelivery writes it to a file, and
 * SmtpDelivery mails it through libcurl. Both return whether it worked. For mail, deliver builds
 * the whole message first, and curl then pulls it through readMail in pieces.
 */
#include "core/CodeDelivery.h"

#include <cstring>

#include <curl/curl.h>

#include "common/FileIO.h"
#include "core/Validation.h"

namespace petrun::service {

bool OutboxDelivery::deliver(const std::string& email, const std::string& code) {
  try {
    common::writeFileAtomically(fileFor(email), code + "\n", common::FileAccess::OwnerOnly);
  } catch (const std::exception& error) {
    log_.error(std::string("outbox: ") + error.what());
    return false;
  }
  log_.info("one-time code for " + validation::maskEmail(email) + " written to the outbox");
  return true;
}

namespace {
/// The mail being uploaded by curl, read from front to back.
struct MailBody {
  std::string text;
  std::size_t sent = 0;
};

size_t readMail(char* buffer, size_t size, size_t count, void* user) {
  auto* mail = static_cast<MailBody*>(user);
  const std::size_t room = size * count;
  const std::size_t left = mail->text.size() - mail->sent;
  // Copies no more than curl's buffer holds. With 100 bytes left and room for 64, the calls return
  // 64, 36 and then 0, which tells curl that the mail is complete.
  const std::size_t chunk = left < room ? left : room;
  std::memcpy(buffer, mail->text.data() + mail->sent, chunk);
  mail->sent += chunk;
  return chunk;
}

// Turns "Name <mailbox>" into "mailbox" for the envelope sender; text without a proper pair of
// brackets is taken as the bare address.
std::string addressOf(const std::string& from) {
  const auto open = from.find('<');
  const auto close = from.find('>');
  if (open == std::string::npos || close == std::string::npos || close < open) return from;
  return from.substr(open + 1, close - open - 1);
}
}  // namespace

bool SmtpDelivery::deliver(const std::string& email, const std::string& code) {
  CURL* curl = curl_easy_init();
  if (!curl) return false;
  // The empty line ends the headers; what follows it is the body.
  MailBody mail{"From: " + def_.from + "\r\nTo: <" + email + ">\r\nSubject: Your Pet Run sign-in code\r\n\r\n" +
                "Your sign-in code is " + code + ". It is valid for two minutes.\r\n"};
  const std::string from = "<" + addressOf(def_.from) + ">";
  const std::string to = "<" + email + ">";
  curl_slist* recipients = curl_slist_append(nullptr, to.c_str());
  curl_easy_setopt(curl, CURLOPT_URL, def_.url.c_str());
  // Demands TLS: the transfer fails rather than send the code and the password in clear text.
  curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, readMail);
  curl_easy_setopt(curl, CURLOPT_READDATA, &mail);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
  if (!def_.user.empty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, def_.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, def_.password.c_str());
  }
  // Blocks until the transfer ends or the 20 seconds run out. mail and the recipient list must
  // live until it returns, since curl keeps just pointers to them.
  const CURLcode result = curl_easy_perform(curl);
  curl_slist_free_all(recipients);
  curl_easy_cleanup(curl);
  if (result != CURLE_OK) {
    log_.error(std::string("smtp: code for ") + validation::maskEmail(email) + " not sent: " +
               curl_easy_strerror(result));
    return false;
  }
  log_.info("one-time code sent by mail to " + validation::maskEmail(email));
  return true;
}

}  // namespace petrun::service
