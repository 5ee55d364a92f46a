/*
 * These tests build the Debian packages, unpack them into temporary roots without installing them,
 * and run the programs from there. One cpack run serves the whole suite, and each test first
 * checks that it succeeded. Both tests go the same way: look at the control fields and files, run
 * the program, then spoil a data file inside the unpacked root and expect a failing exit, which
 * proves that the packaged file is the one read.
 */
#include <fstream>

#include <gtest/gtest.h>
#include <httplib.h>

#include "support/ProcessRun.h"
#include "support/ServiceBinary.h"
#include "support/TempDir.h"

namespace petrun::test {
namespace {

using namespace std::chrono_literals;

// A file that cannot be opened gives empty text, so a missing file shows up as a failed search in
// the caller.
std::string contentOf(const std::filesystem::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// The Debian packages of this build, made once by cpack for every test here.
class Packages : public ::testing::Test {
 protected:
  // Runs before the first test of the suite, as cpack is too slow to repeat for each one. The
  // result is kept and judged in SetUp.
  static void SetUpTestSuite() {
    folder_ = new TempDir;
    made_ = new ProcessResult(runProcess({"cpack", "--config", std::string(PETRUN_BUILD_DIR) + "/CPackConfig.cmake",
                                          "-B", (*folder_ / "debs").string()}));
  }
  static void TearDownTestSuite() {
    delete made_;
    delete folder_;
  }
  // A fatal failure here keeps the test body from running, so a failed cpack shows its own output
  // and not a string of follow-on errors.
  void SetUp() override { ASSERT_EQ(made_->exitCode, 0) << made_->output; }

  /// The package's file, its control field `field`, and its files unpacked into a fresh root.
  static std::filesystem::path deb(const std::string& name) {
    // Version and architecture are fixed in the name, so a build with other values needs this line
    // changed.
    return *folder_ / "debs" / (name + "_1.0.0_amd64.deb");
  }
  static std::string field(const std::string& name, const std::string& field) {
    return runProcess({"dpkg-deb", "-f", deb(name).string(), field}).output;
  }
  static std::filesystem::path unpack(const std::string& name, const std::string& root) {
    const std::filesystem::path at = *folder_ / root;
    // The -x option only extracts files: no maintainer scripts run and the system's package
    // database is not touched.
    EXPECT_EQ(runProcess({"dpkg-deb", "-x", deb(name).string(), at.string()}).exitCode, 0);
    return at;
  }
  static std::filesystem::path folder() { return folder_->path(); }

 private:
  // Pointers, so that the folder is made and removed at set times by the suite's setup and
  // teardown, and the static helpers can reach it.
  static inline TempDir* folder_ = nullptr;
  static inline ProcessResult* made_ = nullptr;
};

/// The unpacked service started with throwaway credentials and the package's settings.
std::unique_ptr<ChildProcess> startService(const std::filesystem::path& root, const std::filesystem::path& work) {
  // Each start needs its own work folder, because the credentials and the log file are put there.
  EXPECT_TRUE(makeServiceCredentials(work));
  return std::make_unique<ChildProcess>(
      serviceCommand((root / "usr/bin/petrun-service").string(), work, root / "etc/petrun/service.json"),
      work / "log.txt");
}

TEST_F(Packages, TheServiceRunsFromItsUnpackedPackageAndComesWithItsUnitUserAndSettings) {
  EXPECT_NE(field("petrun-service", "Depends").find("libpqxx"), std::string::npos) << "shared libraries are listed";
  // Asks for the control file "conffiles"; dpkg keeps an administrator's changes to files listed
  // there when the package is upgraded.
  const auto control = runProcess({"dpkg-deb", "-I", deb("petrun-service").string(), "conffiles"});
  EXPECT_NE(control.output.find("/etc/petrun/service.json"), std::string::npos) << control.output;
  const std::filesystem::path root = unpack("petrun-service", "service-root");
  const std::string unit = contentOf(root / "usr/lib/systemd/system/petrun-service.service");
  for (const char* line : {"User=petrun", "StateDirectory=petrun", "ExecStart=/usr/bin/petrun-service $PETRUN_SERVICE_ARGS",
                           "EnvironmentFile=/etc/petrun/petrun-service.env"}) {
    EXPECT_NE(unit.find(line), std::string::npos) << line;
  }
  EXPECT_NE(contentOf(root / "usr/lib/sysusers.d/petrun-service.conf").find("u petrun"), std::string::npos);
  EXPECT_NE(contentOf(root / "etc/petrun/petrun-service.env").find("sqlite:/var/lib/petrun/"), std::string::npos);

  const auto service = startService(root, folder() / "service-run");
  // The port is asked for only after this line has appeared, since the service must be listening
  // before it can be reached.
  ASSERT_TRUE(service->waitForOutput("listening on", 20s)) << service->output();
  httplib::SSLClient client("127.0.0.1", servicePort(*service));
  // The credentials are made for this run alone, so the client has no authority to check the
  // certificate against.
  client.enable_server_certificate_verification(false);
  const auto version = client.Get("/api/v2/general/version");
  ASSERT_TRUE(version);
  EXPECT_EQ(version->status, 200);
  service->signal(SIGTERM);
  const auto status = service->waitForExit(15s);
  ASSERT_TRUE(status);
  // WIFEXITED tells a normal end from death by the signal: the service has to handle SIGTERM and
  // leave with 0 within the 15 seconds.
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << service->output();

  // It reads the package's own data, not the source tree's: a broken catalogue stops it.
  std::ofstream(root / "usr/share/petrun-service/Data/ShopData.json") << "not a catalogue";
  // The catalogue was written through a temporary stream, which closes at the end of its
  // statement, so the new text is on file before this start.
  const auto broken = startService(root, folder() / "service-broken");
  const auto ended = broken->waitForExit(20s);
  ASSERT_TRUE(ended);
  EXPECT_NE(WEXITSTATUS(*ended), 0) << broken->output();
}

TEST_F(Packages, TheGameRunsHeadlessToItsMenuFromItsUnpackedPackage) {
  if (!PETRUN_WITH_GAME) GTEST_SKIP() << "a service-only build makes no game package";
  const std::string depends = field("petrun", "Depends");
  EXPECT_NE(depends.find("libsdl2"), std::string::npos) << depends;
  EXPECT_NE(depends.find("fonts-dejavu-core"), std::string::npos) << depends;
  const std::filesystem::path root = unpack("petrun", "game-root");
  const auto desktop = runProcess({"desktop-file-validate", (root / "usr/share/applications/petrun.desktop").string()});
  EXPECT_EQ(desktop.exitCode, 0) << desktop.output;
  EXPECT_TRUE(std::filesystem::exists(root / "usr/share/icons/hicolor/scalable/apps/petrun.svg"));

  const std::filesystem::path script = folder() / "menu.script";
  const std::filesystem::path picture = folder() / "menu.png";
  // The script ends with quit so that the headless game stops by itself; runProcess gives back its
  // result only after that.
  std::ofstream(script) << "expect-scene MainMenu 20\nexpect-active Canvas/LoginPanel 10\nscreenshot " << picture.string()
                        << "\nquit\n";
  const auto played = runProcess({(root / "usr/bin/petrun").string(), "--headless", "--data-dir",
                                  (folder() / "game-data").string(), "--script", script.string()});
  EXPECT_EQ(played.exitCode, 0) << played.output;
  // A missing picture makes file_size throw; the size limit catches one that is there but nearly
  // empty.
  EXPECT_GT(std::filesystem::file_size(picture), 1000u);

  std::ofstream(root / "usr/share/petrun/settings.json") << "{";
  // Same command, data folder and script as the run that succeeded, so the spoiled settings file
  // is the only planned difference.
  const auto broken = runProcess({(root / "usr/bin/petrun").string(), "--headless", "--data-dir",
                                  (folder() / "game-data").string(), "--script", script.string()});
  EXPECT_NE(broken.exitCode, 0) << "the package's own settings are read";
}

}  // namespace
}  // namespace petrun::test
