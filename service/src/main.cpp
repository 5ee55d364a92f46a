// petrun-service: the game service of Pet Run over HTTPS.
#include <csignal>
#include <iostream>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

#include <CLI/CLI.hpp>

#include "api/ServiceApp.h"
#include "cli/OperatorCommands.h"
#include "common/FileIO.h"
#include "common/InstallLayout.h"

namespace {
using namespace petrun::service;

constexpr std::size_t kMinSecretLength = 16;

// Only the end is trimmed, which drops the newline that often closes a text file; spaces at the
// start stay part of the secret.
std::string trimmed(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

/// The whole file, trimmed; exits with a message when it cannot be read.
std::string readSecretFile(const std::filesystem::path& path, const char* what) {
  const auto text = petrun::common::readTextFile(path);
  if (!text) throw std::runtime_error(std::string("cannot read the ") + what + " file " + path.string());
  struct stat info {};
  // One permission bit for the group or for others is enough: mode 0640 warns, 0600 does not. The
  // file is used either way, and a failing stat() skips the check.
  if (stat(path.c_str(), &info) == 0 && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    std::cerr << "warning: the " << what << " file " << path << " is readable by other users\n";
  }
  return trimmed(*text);
}

/// Each open connection holds a file descriptor: allow as many as the hard limit lets us.
rlim_t raiseOpenFileLimit() {
  rlimit limit{};
  // The 0 returned here makes main() warn that the limit is too low; it does not stop the start.
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
  // Read back instead of assumed: when setrlimit() fails, this gives the limit still in force.
  getrlimit(RLIMIT_NOFILE, &limit);
  return limit.rlim_cur;
}

// Splits at the last colon, so the host may hold colons itself: "a:b:8443" gives "a:b" and 8443.
// `host` and `port` may have been changed even when the result is false, so use them only after
// true.
bool splitListen(const std::string& listen, std::string& host, int& port) {
  const auto colon = listen.rfind(':');
  if (colon == std::string::npos) return false;
  host = listen.substr(0, colon);
  try {
    // stoi() throws when the text does not start with a number or the number does not fit an int;
    // both count as a malformed address.
    port = std::stoi(listen.substr(colon + 1));
  } catch (const std::exception&) {
    return false;
  }
  return !host.empty() && port >= 0 && port < 65536;  // 0: a free port, named in the log
}
}  // namespace

int main(int argc, char** argv) {
  // A write to a connection the peer has closed fails with EPIPE instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  // Blocked before any thread starts (the log's writer is the first), so that every thread
  // inherits the mask and SIGINT and SIGTERM reach only the waiting thread below.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  CLI::App cli{"petrun-service: the Pet Run game service (serves HTTPS unless a subcommand is given)"};
  std::string listen = "127.0.0.1:8443";
  std::string adminListen = "127.0.0.1:9464";
  std::string cert, key, database, secretFile, outbox, smtp, configFile, logFile;
  cli.add_option("--listen", listen, "HOST:PORT to serve HTTPS on")->capture_default_str();
  cli.add_option("--cert", cert, "TLS certificate (PEM)");
  cli.add_option("--key", key, "TLS private key (PEM)");
  cli.add_option("--db", database, "sqlite:PATH or postgresql://...");
  cli.add_option("--client-secret-file", secretFile, "file holding the game's client secret");
  cli.add_option("--otp-outbox", outbox, "folder for one-time codes when no SMTP server is set");
  cli.add_option("--smtp", smtp, "smtp://host:587 or smtps://host:465 for one-time codes");
  cli.add_option("--config", configFile, "JSON file of service settings");
  cli.add_option("--log-file", logFile, "append the log to this file as well");
  cli.add_option("--admin-listen", adminListen, "HOST:PORT of the plain-HTTP admin listener (metrics, health)")
      ->capture_default_str();
  // Built on the parser before the arguments are read, because CLI11 has to know its subcommands
  // by then; chosen() has an answer only after parsing.
  const OperatorCommands operatorCommands(cli);
  // This macro returns from main() itself, on a parse error as well as after --help.
  CLI11_PARSE(cli, argc, argv);
  // Operator commands leave here, ahead of the check below, so they run without --cert, --key and
  // the other options that serving needs.
  if (operatorCommands.chosen()) return operatorCommands.run(std::cout, std::cerr);
  if (cert.empty() || key.empty() || database.empty() || secretFile.empty()) {
    std::cerr << "petrun-service: serving needs --cert, --key, --db and --client-secret-file (see --help)\n";
    return 2;
  }

  // Declared outside the try block so that the handler at the end can still write to it, and so
  // that it outlives `app`, which is handed the log.
  ServiceLog log;
  log.log().setEchoToStderr(true);
  log.log().openFile(logFile);
  try {
    ServiceOptions options;
    const std::filesystem::path resources = petrun::common::resourceFolder("petrun-service", PETRUN_RESOURCE_DIR);
    const std::filesystem::path levels = resources / "levels";
    const petrun::protocol::RunLimitsRead limits = petrun::protocol::RunLimitsReader::read([&levels](std::string_view name) {
      return petrun::common::readTextFile(levels / (std::string(name) + ".json"));
    });
    if (!limits.limits) throw std::runtime_error("cannot read the run limits: " + limits.error);
    // The limits from the levels give the starting settings. parseServiceConfig() takes them as
    // its second argument, so this assignment has to come before the config file is parsed.
    options.config = configForLevels(*limits.limits);
    if (!configFile.empty()) {
      const auto text = petrun::common::readTextFile(configFile);
      if (!text) throw std::runtime_error("cannot read the config file " + configFile);
      options.config = parseServiceConfig(*text, options.config);
    }
    std::string host;
    int port = 0;
    if (!splitListen(listen, host, port)) throw std::runtime_error("--listen must be HOST:PORT");
    std::string adminHost;
    int adminPort = 0;
    if (!splitListen(adminListen, adminHost, adminPort)) throw std::runtime_error("--admin-listen must be HOST:PORT");
    options.adminHost = adminHost;
    options.adminPort = adminPort;
    if (smtp.empty() && outbox.empty()) throw std::runtime_error("give --smtp URL or --otp-outbox DIR");
    options.database = database;
    options.cert = cert;
    options.key = key;
    options.clientSecret = readSecretFile(secretFile, "client secret");
    // Measured in bytes after trimming: a file of 15 characters and a newline has 16 bytes but is
    // refused.
    if (options.clientSecret.size() < kMinSecretLength) throw std::runtime_error("the client secret is too short");
    options.outbox = outbox;
    // Needs the finished settings for the sender and the user. The password stays empty unless the
    // settings name a file for it.
    options.smtp = SmtpDef{smtp, options.config.smtpFrom, options.config.smtpUser, ""};
    if (!options.config.smtpPasswordFile.empty()) {
      options.smtp.password = readSecretFile(options.config.smtpPasswordFile, "SMTP password");
    }
    const std::filesystem::path catalogue = options.config.shopCatalogue.empty()
                                                ? resources / "Data/ShopData.json"
                                                : options.config.shopCatalogue;
    const auto shop = petrun::common::readTextFile(catalogue);
    if (!shop) throw std::runtime_error("cannot read the shop catalogue " + catalogue.string());
    options.shopCatalogueJson = *shop;


    const rlim_t files = raiseOpenFileLimit();
    // The 256 on top are for descriptors other than client connections. With maxConnections at
    // 1000, a limit of 1024 is below the 1256 wanted and gets the warning; the service starts all
    // the same.
    if (files < static_cast<rlim_t>(options.config.maxConnections) + 256) {
      log.warning("the open-file limit (" + std::to_string(files) + ") is below maxConnections (" +
                  std::to_string(options.config.maxConnections) + ") plus the database's files: raise it");
    }
    // `options` is moved from here on, so the lines below use the local strings and ports.
    ServiceApp app(std::move(options), log);
    // Binding comes before the waiting thread is created: throwing past a std::thread that is
    // still joinable would end the process through std::terminate().
    if (!app.bind(host, port)) {
      throw std::runtime_error("cannot serve HTTPS on " + listen + " and the admin listener on " + adminListen +
                               " (address in use or not local, the same port, or certificate)");
    }
    // Borrows `signals`, `log` and `app` by reference, so it has to be joined before they go out
    // of scope. sigwait() takes a signal only because the mask above keeps it blocked and pending.
    std::thread waiter([&] {
      int signal = 0;
      sigwait(&signals, &signal);
      log.info("stopping on signal " + std::to_string(signal) + ": finishing the requests under way");
      app.shutdown();
    });
    // Names app.port() and app.adminPort(), not the numbers asked for: with port 0 only the bound
    // socket knows the real one.
    log.info("petrun-service listening on https://" + host + ":" + std::to_string(app.port()) + ", admin on http://" +
             adminHost + ":" + std::to_string(app.adminPort()) +
             (smtp.empty() ? ", one-time codes in " + outbox : ""));
    const bool served = app.serve();
    // serve() can also return without a signal, with the waiter still in sigwait(). This SIGTERM
    // is aimed at that thread and wakes it; without it join() would wait for a signal from
    // outside.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return served ? 0 : 1;
  } catch (const std::exception& error) {
    // Failures of the start end here as one log line and exit code 1, while missing options
    // returned 2 above.
    log.error(error.what());
    return 1;
  }
}
