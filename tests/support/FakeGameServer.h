#pragma once
// FakeGameServer: a real HTTP server on 127.0.0.1, on a free port, started by the test itself.
// Routes are scripted per test (method + path -> reply or handler); every request is recorded.
//
//   TestSupport::FakeGameServer server;
//   server.On("GET", "/api/me", {.status = 200, .body = R"({"user":{"id":1}})"});
//   server.On("POST", "/api/bet", [](const TestSupport::RecordedRequest& r) { return Reply{...}; });
//   ... send to server.BaseUrl() + "/api/me", pump the frame loop ...
//   EXPECT_EQ(server.Requests()[0].Header("Authorization"), "Bearer t");
//
// Handlers run on the server's own threads, one at a time: they must not touch the test's main-thread
// state, and slow answers use Reply::delaySeconds rather than sleeping in the handler.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace TestSupport {

struct RecordedRequest {
    std::string method{};
    std::string path{};                                          // as sent, without the query
    std::string query{};                                         // as sent, after "?" (empty when none)
    std::vector<std::pair<std::string, std::string>> headers{};  // as received, names as sent
    std::string body{};

    // The first value of a header, matched case-insensitively; nothing when it was not sent.
    std::optional<std::string> Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const { return Header(name).has_value(); }
};

struct Reply {
    int status = 200;
    std::string body{};
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers{};
    double delaySeconds = 0;  // wait before answering (cut short when the server stops)
    bool drop = false;        // send the status line, then close the connection mid-answer
};

class FakeGameServer {
public:
    using Handler = std::function<Reply(const RecordedRequest&)>;

    FakeGameServer();  // listening when it returns
    ~FakeGameServer();
    FakeGameServer(const FakeGameServer&) = delete;
    FakeGameServer& operator=(const FakeGameServer&) = delete;

    // "http://127.0.0.1:PORT", no trailing "/".
    std::string BaseUrl() const;
    int Port() const { return port_; }

    // Scripts the answer for one method and path (exact, query ignored); a later call replaces it.
    void On(const std::string& method, const std::string& path, Reply reply);
    void On(const std::string& method, const std::string& path, Handler handler);
    // Answers in turn; the last one repeats.
    void OnSequence(const std::string& method, const std::string& path, std::vector<Reply> replies);
    // Unscripted requests get this (404 with an "error" body unless set).
    void SetFallback(Handler handler);

    // Every request received so far, in arrival order.
    std::vector<RecordedRequest> Requests() const;
    std::vector<RecordedRequest> RequestsTo(const std::string& path) const;
    std::size_t RequestCount() const;
    void ClearRequests();

private:
    Reply Answer(const RecordedRequest& request);
    bool Wait(double seconds);  // false when the server stopped meanwhile

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::mutex handlerMutex_;
    std::condition_variable stopping_;
    bool stopped_ = false;
    std::map<std::pair<std::string, std::string>, Handler> routes_;
    Handler fallback_;
    std::vector<RecordedRequest> requests_;
};

}  // namespace TestSupport
