#include <atomic>
#include <condition_variable>
#include <mutex>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <gtest/gtest.h>

#include "api/ConnectionLimiter.h"
#include "api/HttpListener.h"
#include "api/UrlForm.h"
#include "api/WorkPool.h"

namespace petrun::service {
namespace {

TEST(UrlForm, DecodesFormsAndPathsLikeTheGameEncodesThem) {
  struct Case {
    const char* text;
    bool plusIsSpace;
    std::string decoded;
  };
  const Case cases[] = {
      {"a%20b+c", true, "a b c"},
      {"a%20b+c", false, "a b+c"},
      {"%0d%0A", false, "\r\n"},
      {"100%", true, "100%"},      // a lone "%" stays
      {"%zz%4", true, "%zz%4"},    // so does a broken escape
      {"%41%42", false, "AB"},
  };
  for (const Case& c : cases) EXPECT_EQ(url::decode(c.text, c.plusIsSpace), c.decoded) << c.text;

  Form form;
  url::parseForm("email=a%2Bb%40x.com&flag&&coins=1&coins=2&=v", form);
  EXPECT_EQ(form.find("email")->second, "a+b@x.com");
  EXPECT_EQ(form.find("flag")->second, "");
  EXPECT_EQ(form.count("coins"), 2U) << "a field given twice stays twice, so the reader can refuse it";
  EXPECT_EQ(form.find("")->second, "v");
  EXPECT_EQ(form.size(), 5U);
}

// A second service started on a port that one already serves must fail, not share the port
// through SO_REUSEPORT and take half of its connections.
TEST(HttpListener, APortAnotherListenerServesIsRefusedEvenWhenItSharesPorts) {
  namespace net = boost::asio;
  using tcp = net::ip::tcp;
  net::io_context loop;
  tcp::acceptor other(loop);
  other.open(tcp::v4());
  other.set_option(net::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>(true));
  other.bind({net::ip::make_address("127.0.0.1"), 0});
  other.listen();
  const tcp::endpoint taken = other.local_endpoint();
  EXPECT_THROW(HttpListener::ensureUnused(loop, taken), boost::system::system_error);
  other.close();
  EXPECT_NO_THROW(HttpListener::ensureUnused(loop, taken)) << "free again once the other listener closed";
}

TEST(ConnectionLimiter, BoundsEachAddressAndTheTotalAndCountsSlotsBack) {
  ConnectionLimiter limiter(3, 2);
  std::vector<std::optional<ConnectionSlot>> held;
  held.push_back(limiter.tryAcquire("10.0.0.1"));
  held.push_back(limiter.tryAcquire("10.0.0.1"));
  EXPECT_FALSE(limiter.tryAcquire("10.0.0.1")) << "per address";
  held.push_back(limiter.tryAcquire("10.0.0.2"));
  for (const auto& slot : held) ASSERT_TRUE(slot);
  EXPECT_FALSE(limiter.tryAcquire("10.0.0.3")) << "in total";
  EXPECT_EQ(limiter.open(), 3U);
  held.front().reset();
  EXPECT_EQ(limiter.open(), 2U);
  EXPECT_TRUE(limiter.tryAcquire("10.0.0.1")) << "a closed connection gives its address room again";
}

TEST(WorkPool, RefusesBeyondItsQueueAndDropsQueuedJobsOnShutdown) {
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false;
  int started = 0;
  std::atomic<int> ran = 0;
  WorkPool pool(1, 2);
  auto blocking = [&] {
    std::unique_lock lock(mutex);
    ++started;
    changed.notify_all();
    changed.wait(lock, [&] { return released; });
    ++ran;
  };
  ASSERT_TRUE(pool.tryPost(blocking));
  {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return started == 1; });
  }
  EXPECT_TRUE(pool.tryPost([&] { ++ran; }));
  EXPECT_TRUE(pool.tryPost([&] { ++ran; }));
  EXPECT_FALSE(pool.tryPost([&] { ++ran; })) << "the queue holds two";
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  });
  pool.shutdown();
  releaser.join();
  EXPECT_EQ(ran, 1) << "the running job finished, the queued ones were dropped";
  EXPECT_FALSE(pool.tryPost([] {})) << "closed after shutdown";
}

}  // namespace
}  // namespace petrun::service
