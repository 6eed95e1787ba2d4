/*
 * Checks BackendResult on its own, with no server. It covers which status counts as success, when
 * a body turns into a record, and how FromAnswer sorts a raw answer into success, a refusal with a
 * message, or a network failure.
 */
#include <gtest/gtest.h>

#include "platform/services/ApiRecords.h"
#include "platform/services/BackendResult.h"

using namespace Korvessa::Services;

TEST(BackendResultTest, OkOnlyForTwoHundredsWithoutNetworkError) {
    struct Case {
        int64_t status;
        bool networkError;
        bool ok;
    };
    // The range is closed, 200 to 299, and 199 and 300 lie one step outside it. A network error
    // outweighs the status, so 200 with the flag set isn't a success.
    const Case cases[] = {{199, false, false}, {200, false, true}, {299, false, true},
                          {300, false, false}, {200, true, false}, {0, true, false}};
    for (const Case& c : cases) {
        BackendResult r;
        r.Status = c.status;
        r.NetworkError = c.networkError;
        EXPECT_EQ(r.Ok(), c.ok) << c.status << " " << c.networkError;
    }
}

TEST(BackendResultTest, ParseGivesNothingForEmptyOrUnreadableBodies) {
    BackendResult r;
    r.Status = 200;
    // The status is already 200 but Text is still empty, so Ok doesn't promise a record and
    // callers must check Parse as well.
    EXPECT_FALSE(r.Parse<ApiServerTime>());
    r.Text = "not json";
    EXPECT_FALSE(r.Parse<ApiServerTime>());
    // Valid JSON this time, but with text in a number field, which gives nothing just as broken
    // text does.
    r.Text = R"({"serverTime":"soon"})";
    EXPECT_FALSE(r.Parse<ApiServerTime>());
    r.Text = R"({"serverTime":1767225600000})";
    ASSERT_TRUE(r.Parse<ApiServerTime>());
    EXPECT_EQ(r.Parse<ApiServerTime>()->serverTime, 1767225600000LL);
}

TEST(BackendResultTest, AnswersBecomeMessagesAndCodes) {
    struct Case {
        const char* name;
        int64_t status;
        const char* body;
        bool failed;
        bool networkError;
        std::optional<std::string> message;
        std::optional<std::string> code;
    };
    const std::string net = BackendResult::NetworkText;
    // A refusal without a usable message gets one built from its status, so 409 with just an error
    // code reads "Something went wrong (409)." and keeps the code. An empty message counts as
    // none. Status 0 is a network failure even when the failed flag is false, and a set flag wins
    // over status 200.
    const Case cases[] = {
        {"success", 200, R"({"message":"ignored"})", false, false, std::nullopt, std::nullopt},
        {"server message", 403, R"({"error":"disabled","message":"This account has been disabled."})", false,
         false, "This account has been disabled.", "disabled"},
        {"code without message", 409, R"({"error":"seat_taken"})", false, false,
         "Something went wrong (409).", "seat_taken"},
        {"empty message", 400, R"({"message":""})", false, false, "Something went wrong (400).",
         std::nullopt},
        {"html page", 502, "<html>Bad Gateway</html>", false, false, "Something went wrong (502).",
         std::nullopt},
        {"no status", 0, "", false, true, net, std::nullopt},
        {"transport failure", 200, R"({"ok":1})", true, true, net, std::nullopt},
    };
    for (const Case& c : cases) {
        const BackendResult r = BackendResult::FromAnswer(c.status, c.body, c.failed);
        EXPECT_EQ(r.NetworkError, c.networkError) << c.name;
        EXPECT_EQ(r.Message, c.message) << c.name;
        EXPECT_EQ(r.ErrorCode, c.code) << c.name;
        // Status and body are passed on unchanged in each case, even for a transport failure that
        // came with 200.
        EXPECT_EQ(r.Status, c.status) << c.name;
        EXPECT_EQ(r.Text, c.body) << c.name;
    }
}
