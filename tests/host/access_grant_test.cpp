// The access grant's decisions, and where each call is routed.
#include <gtest/gtest.h>

#include <string>

#include "format/json_value.h"
#include "host/core/access_grant.h"
#include "host/core/app_origin.h"
#include "host/core/call_route.h"
#include "tavrok_version.h"

namespace tavrok {
namespace {

struct GrantCase {
    std::string_view window, origin, operation;
    bool allowed;
};

TEST(AccessGrant, AllowsOnlyGrantedOperationsFromTheMainWindowAtTheAppsOrigin) {
    const GrantCase cases[] = {
        {"main", "tavrok://app", "dialog.open", true},
        {"main", "tavrok://app", "app.info", true},
        {"main", "tavrok://app", "viewer.drawn", true},
        {"main", "tavrok://app", "viewer.open", true},
        {"main", "tavrok://app", "viewer.print", true},
        // What the shell page never asks for is not offered at all.
        {"main", "tavrok://app", "dialog.save", false},
        {"main", "tavrok://app", "dialog.message", false},
        {"main", "tavrok://app", "opener.reveal", false},
        {"main", "tavrok://app", "opener.open_url", false},
        {"main", "tavrok://app", "window.set_title", false},
        {"main", "tavrok://app", "window.set_size", false},
        {"main", "tavrok://app", "window.set_position", false},
        {"main", "tavrok://app", "window.close", false},
        {"main", "tavrok://app", "read_text_file", false},
        {"main", "tavrok://app", "", false},
        {"other", "tavrok://app", "dialog.open", false},
        {"", "tavrok://app", "app.info", false},
        {"main", "https://example.org", "dialog.open", false},
        {"main", "tavrok://evil", "app.info", false},
        {"main", "", "app.info", false},
    };
    for (const GrantCase& c : cases) {
        CallSource source{.window_label = c.window, .origin = c.origin};
        EXPECT_EQ(grant_allows(ACCESS_GRANT, source, c.operation), c.allowed)
            << c.window << " " << c.origin << " " << c.operation;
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
        // The facilities nothing used are gone: a call of one fails as no command.
        {"tavrok://app", "dialog.save", CallRoute::unknown},
        {"tavrok://app", "dialog.message", CallRoute::unknown},
        {"tavrok://app", "opener.open_url", CallRoute::unknown},
        {"tavrok://app", "opener.reveal", CallRoute::unknown},
        {"tavrok://app", "readTextFile", CallRoute::unknown},
        {"tavrok://app", "dialog.open ", CallRoute::unknown},
        {"tavrok://app", "", CallRoute::unknown},
    };
    for (const Case& c : cases) {
        CallSource source{.window_label = MAIN_WINDOW_LABEL, .origin = c.origin};
        EXPECT_EQ(route_call(ACCESS_GRANT, source, c.name), c.route) << c.name;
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
