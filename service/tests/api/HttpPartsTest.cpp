/*
 * Tests the parts under the HTTP service one at a time: form decoding, request reading, the port
 * check, connection limits, the TLS stream and the work pool. The parsing and limiter tests are
 * tables or plain call sequences without sockets or threads. The port check binds a real loopback
 * port. The TLS test drives its event loop by hand on the test thread against a blocking client on
 * a second thread, and the pool test orders its threads with a mutex and a condition variable.
 */
#include <atomic>
#include <condition_variable>
#include <functional>
#include <thread>
#include <mutex>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <gtest/gtest.h>

#include "api/ConnectionLimiter.h"
#include "api/HttpListener.h"
#include "api/RequestReader.h"
#include "api/TlsStream.h"
#include "api/UrlForm.h"
#include "api/WorkPool.h"
#include "support/TestCertificate.h"
#include "support/TlsProbe.h"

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
  // The empty piece in `&&` gives no field, while `flag` and `=v` give one with an empty value and
  // one with an empty name. With email and the two coins that makes five.
  url::parseForm("email=a%2Bb%40x.com&flag&&coins=1&coins=2&=v", form);
  EXPECT_EQ(form.find("email")->second, "a+b@x.com");
  EXPECT_EQ(form.find("flag")->second, "");
  EXPECT_EQ(form.count("coins"), 2U) << "a field given twice stays twice, so the reader can refuse it";
  EXPECT_EQ(form.find("")->second, "v");
  EXPECT_EQ(form.size(), 5U);
}

// `extraHead` must end each of its fields with CRLF; the blank line that closes the head is added
// here.
std::string chunkedRequest(const std::string& extraHead, const std::string& body) {
  return "POST /api/v2/auth/refresh HTTP/1.1\r\nHost: x\r\n" + extraHead + "\r\n" + body;
}

TEST(RequestReader, CountsChunkFramingAgainstTheBodyBoundAndSpeaksOnlyChunked) {
  const std::string te = "Transfer-Encoding: chunked\r\n";
  const std::string kib(1024, 'e');
  std::string manyExtensions;  // 17 one-byte chunks with 1 KiB of extension each: 17 KiB framing
  // One round is 4 + 1024 + 2 bytes of size line and 3 of data with its CRLF, 1,033 in all. The 17
  // rounds carry only 17 bytes of data, so a reader that counted data alone would let them pass.
  for (int i = 0; i < 17; ++i) manyExtensions += "1;x=" + kib + "\r\na\r\n";
  std::string bigTrailer;  // 40 fields of about 500 bytes
  for (int i = 0; i < 40; ++i) bigTrailer += "X-T" + std::to_string(i) + ": " + std::string(490, 't') + "\r\n";
  struct Case {
    const char* what;
    std::string request;
    std::optional<int> refusal;
  };
  // In the case that mixes data and trailer, neither part is as large as the other refused bodies;
  // together they pass 17,000 bytes. 2ee0 is 12,000 in hex. The cut at 5,000 bytes keeps ten whole
  // fields of 498 bytes and 20 bytes of the eleventh, `X-T10: ` and 13 letters, which the added
  // CRLF completes, so the refusal is for size and not for a malformed field.
  const Case cases[] = {
      {"plain chunked", chunkedRequest(te, "5\r\nhello\r\n0\r\n\r\n"), std::nullopt},
      {"a short extension and trailer", chunkedRequest(te, "5;a=b\r\nhello\r\n0\r\nX-T: 1\r\n\r\n"), std::nullopt},
      {"one 17 KiB extension", chunkedRequest(te, "1;x=" + std::string(17 * 1024, 'e') + "\r\na\r\n0\r\n\r\n"), 413},
      {"many extensions adding up", chunkedRequest(te, manyExtensions + "0\r\n\r\n"), 413},
      {"an extension on the last chunk", chunkedRequest(te, "0;x=" + std::string(17 * 1024, 'e') + "\r\n\r\n"), 413},
      {"a 20 KB trailer", chunkedRequest(te, "0\r\n" + bigTrailer + "\r\n"), 413},
      {"12 KB of data and a 5 KB trailer",
       chunkedRequest(te, "2ee0\r\n" + std::string(12'000, 'd') + "\r\n0\r\n" + bigTrailer.substr(0, 5'000) + "\r\n\r\n"),
       413},
      {"gzip, chunked", chunkedRequest("Transfer-Encoding: gzip, chunked\r\n", "0\r\n\r\n"), 501},
      {"gzip then chunked in two fields",
       chunkedRequest("Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n", "0\r\n\r\n"), 501},
      {"gzip alone", chunkedRequest("Transfer-Encoding: gzip\r\n", ""), 501},
      {"identity", chunkedRequest("Transfer-Encoding: identity\r\n", ""), 501},
      {"chunked twice", chunkedRequest("Transfer-Encoding: chunked, chunked\r\n", "0\r\n\r\n"), 501},
      {"any case of chunked", chunkedRequest("Transfer-Encoding: Chunked\r\n", "0\r\n\r\n"), std::nullopt},
      {"chunked beside a length", chunkedRequest(te + "Content-Length: 3\r\n", "0\r\n\r\n"), 400},
      {"65 header fields", chunkedRequest([] {
         std::string h;
         // These 64 fields and the Host field from chunkedRequest make 65.
         for (int i = 0; i < 64; ++i) h += "a" + std::to_string(i) + ": 1\r\n";
         return h;
       }(), ""), 431},
  };
  for (const Case& c : cases) {
    RequestReader reader{RequestLimits{}};
    const auto outcome = reader.read(c.request);
    EXPECT_EQ(outcome.refusal, c.refusal) << c.what;
    EXPECT_EQ(outcome.whole, !c.refusal) << c.what;
  }
}

TEST(RequestReader, KeepsTrailerFieldsOutOfTheRequest) {
  RequestReader reader{RequestLimits{}};
  ASSERT_TRUE(reader.read(chunkedRequest("Transfer-Encoding: chunked\r\nX-Head: 1\r\n",
                                         "5\r\nhello\r\n0\r\nX-Access-Token: forged\r\n\r\n"))
                  .whole);
  const RequestMessage message = reader.release();
  EXPECT_EQ(message.body(), "hello");
  EXPECT_EQ(message["X-Head"], "1");
  EXPECT_EQ(message.count("X-Access-Token"), 0U) << "a trailer never passes for a header";
}

// A second service started on a port that one already serves must fail, not share the port
// through SO_REUSEPORT and take half of its connections.
TEST(HttpListener, APortAnotherListenerServesIsRefusedEvenWhenItSharesPorts) {
  namespace net = boost::asio;
  using tcp = net::ip::tcp;
  net::io_context loop;
  tcp::acceptor other(loop);
  other.open(tcp::v4());
  // Has to be set before bind. With it, a second socket that also sets the option could bind the
  // same port on Linux, so a successful bind would not prove the port unused.
  other.set_option(net::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>(true));
  other.bind({net::ip::make_address("127.0.0.1"), 0});
  other.listen();
  // Binding to port 0 lets the system choose, so the real port is read back here.
  const tcp::endpoint taken = other.local_endpoint();
  EXPECT_THROW(HttpListener::ensureUnused(loop, taken), boost::system::system_error);
  other.close();
  EXPECT_NO_THROW(HttpListener::ensureUnused(loop, taken)) << "free again once the other listener closed";
}

TEST(ConnectionLimiter, BoundsEachAddressNetworkAndTheTotalAndCountsSlotsBack) {
  // Five in total, two per address, three per network, and no reserved share.
  ConnectionLimiter limiter(ConnectionLimitsDef{5, 2, 3, 0, 1});
  std::vector<std::optional<ConnectionSlot>> held;
  held.push_back(limiter.tryAcquire("10.0.0.1"));
  held.push_back(limiter.tryAcquire("10.0.0.1"));
  EXPECT_FALSE(limiter.tryAcquire("10.0.0.1")) << "per address";
  held.push_back(limiter.tryAcquire("10.0.0.2"));
  EXPECT_FALSE(limiter.tryAcquire("10.0.0.3")) << "per network: 10.0.0.0/24 holds three";
  // Two further networks bring the total to five without touching the address or network bounds,
  // so the next refusal can only come from the total.
  held.push_back(limiter.tryAcquire("10.0.1.3"));
  held.push_back(limiter.tryAcquire("10.0.2.1"));
  for (const auto& slot : held) ASSERT_TRUE(slot);
  EXPECT_FALSE(limiter.tryAcquire("10.0.3.1")) << "in total";
  EXPECT_EQ(limiter.open(), 5U);
  held.front().reset();
  EXPECT_EQ(limiter.open(), 4U);
  EXPECT_TRUE(limiter.tryAcquire("10.0.0.3")) << "a closed connection gives its network and the total room again";
}

TEST(ConnectionLimiter, NetworksAreA24OrA64) {
  struct Case {
    const char* first;
    const char* second;
    bool sameNetwork;
  };
  const Case cases[] = {
      {"203.0.113.9", "203.0.113.200", true},
      {"203.0.113.9", "203.0.114.9", false},
      {"2001:db8:1:2::1", "2001:db8:1:2:ffff::9", true},
      {"2001:db8:1:2::1", "2001:db8:1:3::1", false},
      {"::ffff:203.0.113.9", "203.0.113.7", true},
  };
  for (const Case& c : cases) {
    // With one connection per network and the other bounds at 100, a second address is refused
    // exactly when it falls into the first one's network. `first` stays held meanwhile, or the
    // network would be empty again. The last case shows an IPv4-mapped IPv6 address counted under
    // its IPv4 /24.
    ConnectionLimiter limiter(ConnectionLimitsDef{100, 100, 1, 0, 1});
    const auto first = limiter.tryAcquire(c.first);
    ASSERT_TRUE(first) << c.first;
    EXPECT_EQ(!limiter.tryAcquire(c.second), c.sameNetwork) << c.first << " / " << c.second;
  }
}

TEST(ConnectionLimiter, KeepsTheReservedShareForAddressesThatHoldFew) {
  // 10 in all; the last 4 only for addresses holding fewer than 2.
  ConnectionLimiter limiter(ConnectionLimitsDef{10, 8, 100, 4, 2});
  std::vector<ConnectionSlot> held;
  while (auto slot = limiter.tryAcquire("198.51.100.1")) held.push_back(std::move(*slot));
  // 10 - 4 = 6, reached before the address bound of 8, so it is the reserve that stops the loop.
  EXPECT_EQ(held.size(), 6U) << "an address holding many stops where the reserve begins";
  for (const char* address : {"203.0.113.1", "203.0.113.1", "192.0.2.1", "192.0.2.2"}) {
    auto slot = limiter.tryAcquire(address);
    ASSERT_TRUE(slot) << address << " held fewer than two";
    held.push_back(std::move(*slot));
    if (held.size() == 8) {
      EXPECT_FALSE(limiter.tryAcquire("203.0.113.1")) << "two is not few";
    }
  }
  EXPECT_FALSE(limiter.tryAcquire("192.0.2.3")) << "in total";
}

/// Runs `loop` until `done` holds.
void runUntil(boost::asio::io_context& loop, const std::function<bool()>& done) {
  // An io_context that ran out of work stays stopped, and run_one() would return 0 at once without
  // this. The same 0 ends the loop below when no work is left, even if `done` does not hold yet.
  loop.restart();
  while (!done() && loop.run_one() > 0) {
  }
}

// The TLS layer under the HTTP reading and writing: whole messages of several records each way,
// and a deadline's abort ending a wait.
TEST(TlsStream, CarriesMessagesOfManyRecordsAndAnAbortEndsTheWait) {
  namespace net = boost::asio;
  using tcp = net::ip::tcp;
  const petrun::test::TestCertificate certificate;
  const std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
  SSL_CTX_use_certificate(context.get(), certificate.cert());
  SSL_CTX_use_PrivateKey(context.get(), certificate.key());
  SSL_CTX_set_mode(context.get(), SSL_MODE_RELEASE_BUFFERS);
  net::io_context loop;
  tcp::acceptor acceptor(loop, {net::ip::make_address("127.0.0.1"), 0});
  // A TLS record carries at most 16,384 bytes, so this takes at least four records and the
  // download at least seven.
  const std::string upload(50'000, 'u');
  std::string download(100'000, 'd');
  // A changing letter every 997 bytes, such as `a` at 0 and `j` at 997, makes lost or swapped
  // pieces show up in the comparison.
  for (std::size_t i = 0; i < download.size(); i += 997) download[i] = static_cast<char>('a' + i % 26);
  std::string received;
  std::thread client([&] {
    test::TlsProbe probe(acceptor.local_endpoint().port());
    if (!probe.startTls() || !probe.send(upload)) return;
    while (received.size() < download.size()) {
      const std::string part = probe.readSome();
      if (part.empty()) break;
      received += part;
    }
  });
  TlsStream stream(acceptor.accept(), context.get());
  // Each step goes as far as it can without blocking and names what it needs next; the loop waits
  // for just that and steps again until nothing is wanted.
  for (TlsStream::Want want = stream.handshakeStep(); want != TlsStream::Want::Nothing; want = stream.handshakeStep()) {
    ASSERT_NE(want, TlsStream::Want::Failed);
    bool ready = false;
    stream.asyncWait(want, [&](boost::system::error_code) { ready = true; });
    runUntil(loop, [&] { return ready; });
  }
  std::string got(upload.size(), '\0');
  bool read = false;
  // async_read completes only once the whole buffer is filled or an error comes, so one callback
  // covers all records.
  net::async_read(stream, net::buffer(got), [&](boost::system::error_code error, std::size_t n) {
    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(n, upload.size());
    read = true;
  });
  runUntil(loop, [&] { return read; });
  EXPECT_EQ(got, upload);
  bool written = false;
  net::async_write(stream, net::buffer(download), [&](boost::system::error_code error, std::size_t n) {
    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(n, download.size());
    written = true;
  });
  runUntil(loop, [&] { return written; });
  // The client thread writes `received` without a lock; only after the join may it be read here.
  client.join();
  EXPECT_EQ(received, download);

  char byte = 0;
  boost::system::error_code ended;
  bool done = false;
  stream.async_read_some(net::buffer(&byte, 1), [&](boost::system::error_code error, std::size_t) {
    ended = error;
    done = true;
  });
  // Posted, so the abort runs from the loop, after the read above has been started.
  net::post(loop, [&] { stream.abort(); });
  runUntil(loop, [&] { return done; });
  EXPECT_TRUE(ended) << "a wait ends with an error once aborted";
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
    // Until the blocking job has started it may still sit in the queue and take one of its two
    // places, and the second of the next posts would be refused.
    changed.wait(lock, [&] { return started == 1; });
  }
  EXPECT_TRUE(pool.tryPost([&] { ++ran; }));
  EXPECT_TRUE(pool.tryPost([&] { ++ran; }));
  EXPECT_FALSE(pool.tryPost([&] { ++ran; })) << "the queue holds two";
  // shutdown() waits for the running job, so the release has to come from another thread. The 20
  // ms let shutdown() drop the queue first; a job released earlier would free the thread to run
  // the queued ones, and `ran` would pass 1.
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
