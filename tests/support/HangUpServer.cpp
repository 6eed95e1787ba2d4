/*
 * Runs an HTTP server on plain sockets, with one thread accepting and one more per connection. The
 * constructor binds, then starts AcceptLoop, which hands an accepted socket to Serve; that cuts
 * requests out of a byte buffer, stores them under mutex_ and answers or closes. The threads look
 * at stopping_ between polls of a tenth of a second, so the destructor can join them without
 * breaking into a blocked call. Requests and CopiesOf read the record under the same mutex_.
 */
#include "tests/support/HangUpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace TestSupport {
namespace {

// Waits up to a tenth of a second for the socket to be readable; the loops check stopping between.
bool Readable(int socket) {
    pollfd p{socket, POLLIN, 0};
    return ::poll(&p, 1, 100) > 0;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The Content-Length of a header block (0 when absent).
std::size_t ContentLength(const std::string& head) {
    const std::string lower = Lower(head);
    const auto at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    // 17 is the length of the searched text, line break and colon included; strtoull skips the
    // space after it and stops at the line's end.
    return static_cast<std::size_t>(std::strtoull(lower.c_str() + at + 17, nullptr, 10));
}

}  // namespace

HangUpServer::HangUpServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0) throw std::runtime_error("HangUpServer: no socket");
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads back which one.
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("HangUpServer: cannot listen");
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

HangUpServer::~HangUpServer() {
    // The order matters: once the acceptor has been joined nobody adds to workers_, so the loop
    // below joins them all. Serve does not take threadsMutex_, so holding it here cannot block a
    // worker.
    stopping_ = true;
    acceptor_.join();
    std::lock_guard lock(threadsMutex_);
    for (auto& worker : workers_) worker.join();
    ::close(listener_);
}

std::string HangUpServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<HeardRequest> HangUpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t HangUpServer::CopiesOf(const std::string& method, const std::string& path) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(requests_.begin(), requests_.end(),
                      [&](const HeardRequest& r) { return r.method == method && r.path == path; }));
}

void HangUpServer::AcceptLoop() {
    while (!stopping_) {
        if (!Readable(listener_)) continue;
        const int socket = ::accept(listener_, nullptr, nullptr);
        if (socket < 0) continue;
        ++connections_;
        std::lock_guard lock(threadsMutex_);
        workers_.emplace_back([this, socket] { Serve(socket); });
    }
}

void HangUpServer::Serve(int socket) {
    std::string buffer;
    char chunk[4096];
    // Reads until at least `size` bytes are buffered; false when the peer closed or the server stops.
    const auto fill = [&](std::size_t size) {
        // A size of 0 means one more piece of any length, for when the end of the headers is not
        // yet known.
        while (buffer.size() < size || size == 0) {
            if (stopping_) return false;
            if (!Readable(socket)) continue;
            const ssize_t n = ::recv(socket, chunk, sizeof chunk, 0);
            if (n <= 0) return false;
            buffer.append(chunk, static_cast<std::size_t>(n));
            if (size == 0) return true;
        }
        return true;
    };
    while (true) {
        std::size_t end;
        while ((end = buffer.find("\r\n\r\n")) == std::string::npos)
            if (!fill(0)) return (void)::close(socket);
        const std::string head = buffer.substr(0, end + 2);
        const std::size_t length = ContentLength(head);
        // The 4 is the blank line: 60 bytes of headers before it and a 20 byte body need 84
        // buffered bytes.
        if (!fill(end + 4 + length)) return (void)::close(socket);
        HeardRequest heard;
        const auto space = head.find(' ');
        const auto target = head.find(' ', space + 1);
        heard.method = head.substr(0, space);
        heard.path = head.substr(space + 1, target - space - 1);
        heard.path = heard.path.substr(0, heard.path.find('?'));
        heard.body = buffer.substr(end + 4, length);
        // Bytes past this request stay buffered, as they belong to the next one on the connection.
        buffer.erase(0, end + 4 + length);
        const bool answer = heard.method == "GET";
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(std::move(heard));
        }
        if (!answer) {
            // Everything was read, so the close is a clean FIN, not a reset of unread data.
            ::shutdown(socket, SHUT_RDWR);
            ::close(socket);
            return;
        }
        static const std::string ok =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}";
        // MSG_NOSIGNAL turns a peer that has gone into a failed send instead of a SIGPIPE that
        // would end the test process.
        if (::send(socket, ok.data(), ok.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(ok.size()))
            return (void)::close(socket);
    }
}

}  // namespace TestSupport
