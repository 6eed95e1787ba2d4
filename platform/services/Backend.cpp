#include "platform/services/Backend.h"

#include "kit/core/StaticResets.h"
#include "kit/net/Http.h"
#include "kit/store/Secrets.h"
#include "platform/services/PlatformServices.h"
#include "platform/services/ServerPicker.h"
#include "platform/services/ServerSettings.h"

namespace Korvessa::Services {

namespace {

struct State {
    Kit::Event<> sessionExpired;
    Kit::Event<> signedIn;
    std::optional<std::string> token;  // cached after the first read
    int endedSessionAnswers = 0;       // depth of completions of ended sessions
};

State& S() {
    static State state;
    return state;
}

// The transport survives resets: requests in flight keep their completions.
std::shared_ptr<IHttpTransport>& Transport() {
    static std::shared_ptr<IHttpTransport> transport;
    if (!transport) transport = std::make_shared<WebRequestTransport>();
    return transport;
}

}  // namespace

KIT_STATIC_RESET(Backend::Reset);

void Backend::Reset() {
    State& s = S();
    s.sessionExpired.Clear();
    s.signedIn.Clear();
    s.token.reset();
    s.endedSessionAnswers = 0;
}

bool Backend::Enabled() { return ServerSettings::Enabled(); }

std::string Backend::Token() {
    State& s = S();
    if (!s.token) {
        // A token left in the plain store by an older build moves to the secret store.
        IKeyValueStore& store = PlatformServices::Store();
        if (store.HasKey(TokenKey)) {
            Kit::Store::Secrets::Set(TokenKey, store.GetString(TokenKey, ""));
            store.Delete(TokenKey);
        }
        s.token = Kit::Store::Secrets::Get(TokenKey).value_or("");
    }
    return *s.token;
}

void Backend::SetToken(const std::optional<std::string>& token) {
    const std::string value = token.value_or("");
    if (value.empty())
        Kit::Store::Secrets::Delete(TokenKey);
    else
        Kit::Store::Secrets::Set(TokenKey, value);
    S().token = value;
}

void Backend::Send(const std::string& method, std::string_view path, std::optional<std::string> body,
                   BackendDone done, bool authorised) {
    if (!body && method != "GET") body = "{}";
    std::optional<std::string> token;
    if (authorised) token = Token();
    const std::string url = ServerSettings::BaseUrl() + std::string(path);
    Transport()->Send(method, url, body, token,
                      [authorised, token, done = std::move(done)](const BackendResult& result) {
                          // A token that is no longer the stored one belongs to a session that has ended: its
                          // 401 says nothing about the session in place now.
                          const bool ended = authorised && token && *token != Token();
                          if (authorised && !ended && !result.NetworkError && result.Status == 401 && token &&
                              !token->empty())
                              S().sessionExpired.Raise();
                          if (result.NetworkError || result.Status == 502) ServerPicker::Failed();
                          if (!done) return;
                          if (ended) ++S().endedSessionAnswers;
                          done(result);
                          if (ended) --S().endedSessionAnswers;
                      });
}

void Backend::UseTransport(std::shared_ptr<IHttpTransport> transport) {
    Transport() = transport ? std::move(transport) : std::make_shared<WebRequestTransport>();
}

void Backend::NotifySignedIn() {
    if (S().signedIn.HasSubscribers()) S().signedIn.Raise();
}

Kit::Event<>& Backend::SessionExpired() { return S().sessionExpired; }
Kit::Event<>& Backend::SignedIn() { return S().signedIn; }

bool Backend::AnswerFromEndedSession() { return S().endedSessionAnswers > 0; }

void WebRequestTransport::Send(const std::string& method, const std::string& url,
                               const std::optional<std::string>& jsonBody,
                               const std::optional<std::string>& bearerToken, BackendDone done) {
    Kit::Net::Request request;
    request.method = method;
    request.url = url;
    request.timeoutSeconds = TimeoutSeconds;
    if (jsonBody) {
        request.body = *jsonBody;
        request.headers.emplace_back("Content-Type", "application/json");
    }
    if (bearerToken && !bearerToken->empty())
        request.headers.emplace_back("Authorization", "Bearer " + *bearerToken);
    // Offline the address is a bare path: the client answers it as a network error on a later frame.
    Kit::Net::Http::Send(std::move(request), [done = std::move(done)](Kit::Net::Response response) {
        const BackendResult result =
            BackendResult::FromAnswer(response.status, std::move(response.body), response.networkError);
        if (done) done(result);
    });
}

}  // namespace Korvessa::Services
