#include "kit/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <thread>

#include "kit/core/FrameHooks.h"
#include "kit/core/Redraw.h"
#include "kit/core/StaticResets.h"

namespace Kit::Net {
namespace {

// Index: transfers and their state; URL origins for redirects; curl setup; completion; Http.

using Clock = std::chrono::steady_clock;
constexpr int kMaxRedirects = 5;

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

struct Transfer {
    RequestId id = 0;
    Request request;
    Http::Done done;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string method;  // may turn into GET after a 303
    std::optional<std::string> body;
    std::string url;
    int redirects = 0;
    std::optional<Clock::time_point> deadline;
    bool tooLarge = false;
    Response response;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }
};

struct State {
    CURLM* multi = nullptr;
    std::map<RequestId, std::unique_ptr<Transfer>> active;
    std::deque<std::unique_ptr<Transfer>> finished;  // in finishing order, waiting for the next pump
    RequestId nextId = 1;
    Subscription hook;
    Subscription due;  // requests out keep frames coming, to pump them

    ~State() { Clear(); }
    void Clear() {
        for (auto& [id, t] : active)
            if (multi && t->easy) curl_multi_remove_handle(multi, t->easy);
        active.clear();
        finished.clear();
        if (multi) curl_multi_cleanup(multi);
        multi = nullptr;
        hook.Reset();
        due.Reset();
    }
};

State& S() {
    static State state;
    return state;
}

// --- URL origins -----------------------------------------------------------------------------

struct Origin {
    std::string scheme, host, port;
};

std::optional<Origin> OriginOf(const std::string& url) {
    CURLU* u = curl_url();
    if (!u) return std::nullopt;
    std::optional<Origin> origin;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char *scheme = nullptr, *host = nullptr, *port = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
            origin = Origin{scheme, host, port};
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(u);
    return origin;
}

// Same scheme, host and port; or an upgrade from http to https on the same host.
bool MayFollow(const std::string& from, const std::string& to) {
    const auto a = OriginOf(from);
    const auto b = OriginOf(to);
    if (!a || !b || !SameText(a->host, b->host)) return false;
    if (SameText(a->scheme, b->scheme)) return a->port == b->port;
    return SameText(a->scheme, "http") && SameText(b->scheme, "https") && b->port == "443";
}

// --- curl setup ------------------------------------------------------------------------------

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (static_cast<int64_t>(t->response.body.size() + n) > t->request.maxBytes) {
        t->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    t->response.body.append(data, n);
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
        t->response.headers.clear();  // a new answer (after 100 Continue) starts afresh
        return n;
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return n;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    t->response.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    return n;
}

// Methods that change nothing on the server (they may arrive twice without harm).
bool Repeatable(std::string_view method) {
    return method == "GET" || method == "HEAD" || method == "OPTIONS";
}

bool GivenHeader(const Transfer& t, std::string_view name) {
    return std::any_of(t.request.headers.begin(), t.request.headers.end(),
                       [&](const auto& h) { return SameText(h.first, name); });
}

// Sets the easy handle up for the transfer's current address and method. False when the
// request cannot be sent at all (a header with a line break would smuggle in more headers).
bool Configure(Transfer& t) {
    if (t.easy)
        curl_easy_reset(t.easy);
    else
        t.easy = curl_easy_init();
    if (!t.easy) return false;
    if (t.headerList) curl_slist_free_all(t.headerList);
    t.headerList = nullptr;
    t.tooLarge = false;
    t.response = Response{};
    t.errorText[0] = '\0';

    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.request.maxBytes));
    if (t.deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*t.deadline - Clock::now());
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<int64_t>(1, left.count())));
    }

    if (t.method == "GET" && !t.body) {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (t.method == "HEAD" && !t.body) {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        if (t.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t.method.c_str());
        if (t.body || t.method == "POST") {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body ? t.body->data() : "");
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(t.body ? t.body->size() : 0));
        }
    }

    // libcurl sends a request again by itself when the kept connection it went out on dies before
    // any byte of answer. Only reads may be repeated; anything else gets a connection of its own,
    // never kept, so a lost answer reaches the caller as a failure instead of a second copy.
    if (!Repeatable(t.method)) {
        curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    }

    // The caller's headers exactly; curl's own defaults (Accept, Expect, a form Content-Type) are
    // switched off unless the caller set them.
    for (const auto& [name, value] : t.request.headers) {
        if (name.empty() || HasLineBreak(name) || HasLineBreak(value) || name.find(':') != std::string::npos)
            return false;
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        t.headerList = curl_slist_append(t.headerList, line.c_str());
    }
    for (const char* name : {"Accept", "Expect", "Content-Type"})
        if (!GivenHeader(t, name))
            t.headerList = curl_slist_append(t.headerList, (std::string(name) + ":").c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
    return true;
}

Response Failure(std::string error, bool timedOut = false) {
    Response r;
    r.networkError = true;
    r.timedOut = timedOut;
    r.error = std::move(error);
    return r;
}

// --- completion ------------------------------------------------------------------------------

void Finish(State& s, RequestId id) {
    auto it = s.active.find(id);
    if (it == s.active.end()) return;
    s.finished.push_back(std::move(it->second));
    s.active.erase(it);
}

// Starts (or restarts) the transfer on the multi handle; a request that cannot start finishes
// as a network error, delivered at the next pump like any other.
void Start(State& s, Transfer& t) {
    if (!Configure(t)) {
        t.response = Failure("Http: the request has an invalid header");
        Finish(s, t.id);
        return;
    }
    if (curl_multi_add_handle(s.multi, t.easy) != CURLM_OK) {
        t.response = Failure("Http: cannot start the request");
        Finish(s, t.id);
    }
}

void Completed(State& s, Transfer& t, CURLcode code) {
    curl_multi_remove_handle(s.multi, t.easy);
    if (code != CURLE_OK) {
        const bool timedOut = code == CURLE_OPERATION_TIMEDOUT;
        std::string error = t.errorText[0] ? t.errorText : curl_easy_strerror(code);
        if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
            error = "answer larger than " + std::to_string(t.request.maxBytes) + " bytes";
        t.response = Failure(std::move(error), timedOut);
        Finish(s, t.id);
        return;
    }
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.response.status = status;
    t.response.url = t.url;
    if (status == 0) {
        t.response = Failure("no HTTP answer");
        Finish(s, t.id);
        return;
    }
    char* location = nullptr;
    const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    if (redirect && curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location &&
        t.redirects < kMaxRedirects && MayFollow(t.url, location)) {
        if (t.deadline && Clock::now() >= *t.deadline) {
            t.response = Failure("timed out", true);
            Finish(s, t.id);
            return;
        }
        // Browsers' rule: 303 (and 301/302 after a POST) continue as a GET without body.
        if ((status == 303 && t.method != "HEAD") ||
            ((status == 301 || status == 302) && t.method == "POST")) {
            t.method = "GET";
            t.body.reset();
        }
        t.url = location;
        ++t.redirects;
        Start(s, t);
        return;
    }
    Finish(s, t.id);
}

void EnsureMulti(State& s) {
    if (s.multi) return;
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    s.multi = curl_multi_init();
}

}  // namespace

std::optional<std::string> Response::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (SameText(key, name)) return value;
    return std::nullopt;
}

RequestId Http::Send(Request request, Done done) {
    State& s = S();
    EnsureMulti(s);
    if (!s.hook.Active()) s.hook = FrameHooks::At(FrameStage::Network).Subscribe([] { Http::Pump(); });
    if (!s.due.Active())
        s.due = Redraw::Due().Subscribe([](double& seconds) {
            if (!S().active.empty() || !S().finished.empty()) seconds = 0;
        });

    auto t = std::make_unique<Transfer>();
    t->id = s.nextId++;
    t->method = request.method;
    t->body = request.body;
    t->url = request.url;
    if (request.timeoutSeconds > 0)
        t->deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(request.timeoutSeconds));
    t->request = std::move(request);
    t->done = std::move(done);
    Transfer& ref = *t;
    const RequestId id = ref.id;
    s.active.emplace(id, std::move(t));
    if (!s.multi) {
        ref.response = Failure("Http: curl is not available");
        Finish(s, id);
        return id;
    }
    Start(s, ref);
    // Get the connection going now rather than a frame later; completions still wait for Pump.
    int running = 0;
    curl_multi_perform(s.multi, &running);
    return id;
}

RequestId Http::Get(std::string url, Done done, Headers headers) {
    Request r;
    r.url = std::move(url);
    r.headers = std::move(headers);
    return Send(std::move(r), std::move(done));
}

RequestId Http::Post(std::string url, std::string body, Done done, Headers headers) {
    Request r;
    r.method = "POST";
    r.url = std::move(url);
    r.body = std::move(body);
    r.headers = std::move(headers);
    return Send(std::move(r), std::move(done));
}

bool Http::Abort(RequestId id) {
    State& s = S();
    if (auto it = s.active.find(id); it != s.active.end()) {
        if (it->second->easy) curl_multi_remove_handle(s.multi, it->second->easy);
        s.active.erase(it);
        return true;
    }
    const auto it =
        std::find_if(s.finished.begin(), s.finished.end(), [id](const auto& t) { return t->id == id; });
    if (it == s.finished.end()) return false;
    s.finished.erase(it);
    return true;
}

std::size_t Http::InFlight() { return S().active.size() + S().finished.size(); }

void Http::Pump() {
    State& s = S();
    if (!s.multi) return;
    int running = 0;
    curl_multi_perform(s.multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(s.multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        const CURLcode code = msg->data.result;  // read before the handle changes
        if (t) Completed(s, *t, code);
    }
    // Deliver in finishing order. A completion may send or abort other requests meanwhile.
    if (!s.finished.empty()) Redraw::Request();  // a finished request is news to show
    while (!s.finished.empty()) {
        std::unique_ptr<Transfer> t = std::move(s.finished.front());
        s.finished.pop_front();
        if (t->done) t->done(std::move(t->response));
    }
}

void Http::WaitForActivity(int milliseconds) {
    State& s = S();
    if (!s.multi || s.active.empty() || !s.finished.empty()) {
        if (s.finished.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    curl_multi_poll(s.multi, nullptr, 0, milliseconds, nullptr);
}

void Http::Reset() { S().Clear(); }

KIT_STATIC_RESET(Kit::Net::Http::Reset);

}  // namespace Kit::Net
