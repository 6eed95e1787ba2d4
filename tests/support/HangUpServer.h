#pragma once
// HangUpServer: a raw HTTP/1.1 server on 127.0.0.1 that answers every GET with 200 "{}" and keeps
// the connection open, and reads any other request in full (headers and body), records it and hangs
// up without a byte of answer. A client that reuses a kept connection for such a request sees it die
// after sending; whether the request then arrives a second time is what the tests look at.

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

struct HeardRequest {
    std::string method{};
    std::string path{};  // without the query
    std::string body{};
};

class HangUpServer {
public:
    HangUpServer();  // listening when it returns
    ~HangUpServer();
    HangUpServer(const HangUpServer&) = delete;
    HangUpServer& operator=(const HangUpServer&) = delete;

    std::string BaseUrl() const;  // "http://127.0.0.1:PORT"
    std::vector<HeardRequest> Requests() const;
    std::size_t CopiesOf(const std::string& method, const std::string& path) const;
    std::size_t Connections() const { return connections_.load(); }

private:
    void AcceptLoop();
    void Serve(int socket);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> connections_{0};
    std::thread acceptor_;
    std::mutex threadsMutex_;
    std::vector<std::thread> workers_;
    mutable std::mutex mutex_;
    std::vector<HeardRequest> requests_;
};

}  // namespace TestSupport
