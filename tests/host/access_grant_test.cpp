// The access grant's decisions, the URL patterns behind them, and where each call is routed.
#include <gtest/gtest.h>

#include <string>

#include "host/core/access_grant.h"
#include "host/core/app_origin.h"
#include "host/core/call_route.h"
#include "host/core/url_pattern.h"
#include "tavrok_version.h"

namespace tavrok {
namespace {

TEST(UrlPattern, StarMatchesAnySequence) {
    struct Case {
        std::string_view pattern, url;
        bool matches;
    };
    const Case cases[] = {
        {"https://*", "https://example.org/a?b#c", true},
        {"https://*", "https://", true},
        {"https://*", "http://example.org", false},
        {"https://*", "HTTPS://example.org", false},
        {"https://*", " https://example.org", false},
        {"http://*", "https://example.org", false},
        {"mailto:*", "mailto:ali@example.org", true},
        {"tel:*", "tel:+90 212 000 00 00", true},
        {"tel:*", "tel", false},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"a*c", "abcbc", true},
        {"*", "", true},
        {"", "", true},
        {"", "x", false},
        {"a**", "a", true},
        {"*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matches_url_pattern(c.pattern, c.url), c.matches) << c.pattern << " ~ " << c.url;
    }
}

struct GrantCase {
    std::string_view window, origin, operation, args;
    bool allowed;
};

TEST(AccessGrant, AllowsOnlyGrantedOperationsFromTheMainWindowAtTheAppsOrigin) {
    const GrantCase cases[] = {
        {"main", "tavrok://app", "dialog.open", "{}", true},
        {"main", "tavrok://app", "dialog.save", "{}", true},
        {"main", "tavrok://app", "dialog.message", "{}", true},
        {"main", "tavrok://app", "app.info", "{}", true},
        {"main", "tavrok://app", "opener.reveal", R"({"path":"/tmp"})", true},
        {"main", "tavrok://app", "viewer.drawn", "{}", true},
        {"main", "tavrok://app", "opener.open_url", R"({"url":"https://example.org"})", true},
        {"main", "tavrok://app", "opener.open_url", R"({"url":"http://example.org"})", true},
        {"main", "tavrok://app", "opener.open_url", R"({"url":"mailto:a@b.org"})", true},
        {"main", "tavrok://app", "opener.open_url", R"({"url":"tel:123"})", true},
        {"main", "tavrok://app", "opener.open_url", R"({"url":"file:///etc/passwd"})", false},
        {"main", "tavrok://app", "opener.open_url", R"({"url":"/etc/passwd"})", false},
        {"main", "tavrok://app", "opener.open_url", R"({"url":"javascript:void 0"})", false},
        {"main", "tavrok://app", "opener.open_url", R"({"url":"ftp://example.org"})", false},
        {"main", "tavrok://app", "opener.open_url", R"({"url":["https://x"]})", false},
        {"main", "tavrok://app", "opener.open_url", R"({})", false},
        {"main", "tavrok://app", "window.set_title", R"({"title":"x"})", false},
        {"main", "tavrok://app", "window.set_size", "{}", false},
        {"main", "tavrok://app", "window.set_position", "{}", false},
        {"main", "tavrok://app", "window.close", "{}", false},
        {"main", "tavrok://app", "read_text_file", "{}", false},
        {"main", "tavrok://app", "", "{}", false},
        {"other", "tavrok://app", "dialog.open", "{}", false},
        {"", "tavrok://app", "app.info", "{}", false},
        {"main", "https://example.org", "dialog.open", "{}", false},
        {"main", "tavrok://evil", "app.info", "{}", false},
        {"main", "", "app.info", "{}", false},
        {"main", "tavrok://app", "opener.open_url", R"({"url":"https://x"})", true},
        {"main", "https://x", "opener.open_url", R"({"url":"https://x"})", false},
    };
    for (const GrantCase& c : cases) {
        Expected<JsonDocument, JsonError> args = parse_json(std::string(c.args));
        ASSERT_TRUE(args);
        CallSource source{.window_label = c.window, .origin = c.origin};
        EXPECT_EQ(grant_allows(ACCESS_GRANT, source, c.operation, args->root()), c.allowed)
            << c.window << " " << c.origin << " " << c.operation << " " << c.args;
    }
}

TEST(CallRoute, HostCommandsStandOutsideTheGrantAndUnknownNamesAreNoCommands) {
    struct Case {
        std::string_view origin, name;
        CallRoute route;
    };
    const Case cases[] = {
        {"tavrok://app", "read_text_file", CallRoute::host_command},
        {"tavrok://app", "cli_open_paths", CallRoute::host_command},
        {"https://example.org", "read_text_file", CallRoute::host_command},
        {"tavrok://app", "dialog.open", CallRoute::facility},
        {"https://example.org", "dialog.open", CallRoute::refused},
        {"tavrok://app", "window.set_title", CallRoute::refused},
        {"tavrok://app", "window.close", CallRoute::refused},
        {"tavrok://app", "webview.create", CallRoute::refused},
        {"tavrok://app", "readTextFile", CallRoute::unknown},
        {"tavrok://app", "dialog.open ", CallRoute::unknown},
        {"tavrok://app", "", CallRoute::unknown},
    };
    Expected<JsonDocument, JsonError> args = parse_json("{}");
    for (const Case& c : cases) {
        CallSource source{.window_label = MAIN_WINDOW_LABEL, .origin = c.origin};
        EXPECT_EQ(route_call(ACCESS_GRANT, source, c.name, args->root()), c.route) << c.name;
    }
}

TEST(AppOrigin, NavigationStaysOnTheAppsPagesAndTheFramesDocument) {
    struct Case {
        std::string_view url, origin;
        bool allowed;
    };
    const Case cases[] = {
        {"tavrok://app/index.html", "tavrok://app", true},
        {"tavrok://app/", "tavrok://app", true},
        {"tavrok://app/x?y#z", "tavrok://app", true},
        {"tavrok://app", "tavrok://app", false},
        {"tavrok://app.evil/", "tavrok://app.evil", false},
        {"tavrok://apps/", "tavrok://apps", false},
        {"about:srcdoc", "", true},
        {"about:blank", "", true},
        {"about:blank#x", "", false},
        {"file:///home/ali/rapor.mvd", "file://", false},
        {"https://example.org/a", "https://example.org", false},
        {"data:text/html,x", "", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(origin_of(c.url), c.origin) << c.url;
        EXPECT_EQ(is_allowed_navigation(c.url), c.allowed) << c.url;
    }
}

TEST(AppInfo, NamesTheProductAndItsVersion) {
    Expected<JsonDocument, JsonError> info = parse_json(app_info_json(PRODUCT_INFO));
    ASSERT_TRUE(info);
    EXPECT_EQ(text_of(*member_of(info->root(), "name")), "Tavrok");
    EXPECT_EQ(text_of(*member_of(info->root(), "version")), TAVROK_VERSION);
    EXPECT_EQ(text_of(*member_of(info->root(), "description")), "Tavrok — Movra Document viewer");
    EXPECT_EQ(text_of(*member_of(info->root(), "package_name")), "tavrok");
}

}  // namespace
}  // namespace tavrok
