#include "tests/support/FakeGameServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

namespace TestSupport {
namespace {

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Names the server library adds to the header map itself; they were never on the wire.
bool IsLibraryHeader(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

// The packaged library listens with a backlog of 5: with more connections at once the rest wait
// a second for a SYN retry. Listening again on the bound socket widens the queue.
class Listener : public httplib::Server {
public:
    void WidenBacklog() { ::listen(svr_sock_, 256); }
};

}  // namespace

std::optional<std::string> RecordedRequest::Header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (SameName(key, name)) return value;
    return std::nullopt;
}

FakeGameServer::FakeGameServer() : server_(std::make_unique<Listener>()) {
    fallback_ = [](const RecordedRequest&) {
        return Reply{.status = 404, .body = R"({"error":"not_found","message":"No such route"})"};
    };
    // Enough workers for many slow answers at once.
    server_->new_task_queue = [] { return new httplib::ThreadPool(32); };
    // One request per connection, so that stopping never waits on an idle kept-alive connection.
    server_->set_keep_alive_max_count(1);
    const httplib::Server::Handler handle = [this](const httplib::Request& req, httplib::Response& res) {
        RecordedRequest recorded;
        recorded.method = req.method;
        const auto question = req.target.find('?');
        recorded.path = req.target.substr(0, question);
        if (question != std::string::npos) recorded.query = req.target.substr(question + 1);
        for (const auto& [name, value] : req.headers)
            if (!IsLibraryHeader(name)) recorded.headers.emplace_back(name, value);
        recorded.body = req.body;
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(recorded);
        }
        Reply reply = Answer(recorded);
        if (reply.delaySeconds > 0 && !Wait(reply.delaySeconds)) reply.drop = true;
        res.status = reply.status;
        for (const auto& [name, value] : reply.headers) res.set_header(name, value);
        if (reply.drop) {
            // Promise a body, then fail to provide it: the connection closes mid-answer.
            res.set_content_provider(reply.body.size() + 16, reply.contentType,
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
        } else {
            res.set_content(reply.body, reply.contentType);
        }
    };
    // Registered per method (not as a pre-routing handler) so that the body has been read.
    for (auto add :
         {&httplib::Server::Get, &httplib::Server::Put, &httplib::Server::Patch, &httplib::Server::Delete})
        (server_.get()->*add)(".*", handle);
    server_->Post(".*", handle);
    server_->Options(".*", handle);
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("FakeGameServer: cannot bind 127.0.0.1");
    static_cast<Listener&>(*server_).WidenBacklog();
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only works once the loop runs.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeGameServer::~FakeGameServer() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    stopping_.notify_all();
    server_->stop();
    thread_.join();
}

std::string FakeGameServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

void FakeGameServer::On(const std::string& method, const std::string& path, Reply reply) {
    On(method, path, [reply](const RecordedRequest&) { return reply; });
}

void FakeGameServer::On(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard lock(mutex_);
    routes_[{method, path}] = std::move(handler);
}

void FakeGameServer::OnSequence(const std::string& method, const std::string& path,
                                std::vector<Reply> replies) {
    if (replies.empty()) throw std::invalid_argument("FakeGameServer: empty sequence");
    auto next = std::make_shared<std::size_t>(0);
    auto all = std::make_shared<std::vector<Reply>>(std::move(replies));
    // Handlers run one at a time (see Answer), so the counter needs no lock of its own.
    On(method, path, [next, all](const RecordedRequest&) {
        const Reply& reply = (*all)[std::min(*next, all->size() - 1)];
        ++*next;
        return reply;
    });
}

void FakeGameServer::SetFallback(Handler handler) {
    std::lock_guard lock(mutex_);
    fallback_ = std::move(handler);
}

Reply FakeGameServer::Answer(const RecordedRequest& request) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        const auto it = routes_.find({request.method, request.path});
        handler = it != routes_.end() ? it->second : fallback_;
    }
    std::lock_guard lock(handlerMutex_);  // one at a time, so scripted state needs no locks
    return handler(request);
}

bool FakeGameServer::Wait(double seconds) {
    std::unique_lock lock(mutex_);
    return !stopping_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopped_; });
}

std::vector<RecordedRequest> FakeGameServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<RecordedRequest> FakeGameServer::RequestsTo(const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::vector<RecordedRequest> matching;
    for (const auto& r : requests_)
        if (r.path == path) matching.push_back(r);
    return matching;
}

std::size_t FakeGameServer::RequestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

void FakeGameServer::ClearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

}  // namespace TestSupport
