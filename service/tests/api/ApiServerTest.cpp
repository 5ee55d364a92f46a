#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/ServiceFixture.h"

namespace petrun::service::test {
namespace {

/// A loopback TCP connection to the service that never starts TLS.
class SilentConnection {
 public:
  explicit SilentConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~SilentConnection() {
    if (fd_ >= 0) ::close(fd_);
  }
  SilentConnection(const SilentConnection&) = delete;
  SilentConnection& operator=(const SilentConnection&) = delete;
  bool connected() const { return connected_; }

 private:
  int fd_;
  bool connected_ = false;
};

class Connections : public ServiceFixture {
  void configure(ServiceConfig& c) override { c.threads = 4; }
};

TEST_P(Connections, SilentConnectionsDoNotHoldUpOtherRequests) {
  std::vector<std::unique_ptr<SilentConnection>> silent;
  for (int i = 0; i < 8; ++i) {
    silent.push_back(std::make_unique<SilentConnection>(port()));
    ASSERT_TRUE(silent.back()->connected());
  }
  auto c = client();
  c->set_connection_timeout(2, 0);
  c->set_read_timeout(2, 0);
  const auto reply = c->Get("/api/v2/general/version");
  ASSERT_TRUE(reply) << "no answer within 2 s: " << httplib::to_string(reply.error());
  EXPECT_EQ(reply->status, 200);
}

INSTANTIATE_TEST_SUITE_P(Backends, Connections, ::testing::Values(Backend::Sqlite), backendName);

}  // namespace
}  // namespace petrun::service::test
