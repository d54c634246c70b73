#include "host/gtk/engine/web_engine.h"

#include <unistd.h>

#include <string_view>

#include "host/core/engine_sandbox.h"
#include "host/core/memory_limit.h"
#include "host/gtk/engine/sandbox_notice.h"

namespace tavrok {

namespace {

using MemorySettingsPtr = Owned<WebKitMemoryPressureSettings, webkit_memory_pressure_settings_free>;

// Checked every second: a big document can take gigabytes in less than WebKit's default period.
constexpr double MEMORY_POLL_SECONDS = 1.0;

std::string first_line(std::string_view text) {
    return std::string(text.substr(0, text.find('\n')));
}

}  // namespace

std::optional<std::string> root_refusal() {
    // bubblewrap started by root keeps every capability: the web process could then reach any
    // file of the machine. Only someone who switched the sandbox off on purpose runs as root.
    if (geteuid() != 0 || engine_sandbox_off()) {
        return std::nullopt;
    }
    return std::string(
               "yönetici (root) olarak web motorunun kum havuzu belgeyi dosyalardan "
               "ayıramaz. Tavrok'u sıradan bir kullanıcı olarak başlatın; bile bile kum "
               "havuzu olmadan çalıştırmak için ") +
           SANDBOX_OFF_VARIABLE + "=1 verin.";
}

std::optional<std::string> sandbox_failure() {
    if (engine_sandbox_off()) return std::nullopt;
    constexpr std::string_view PREFIX = "the web engine's sandbox (bubblewrap) ";
    if (!g_file_test(DBUS_PROXY_PROGRAM, G_FILE_TEST_IS_EXECUTABLE)) {
        return std::string(PREFIX) + "cannot start: " + DBUS_PROXY_PROGRAM + " is not installed";
    }
    // The namespaces WebKit asks bubblewrap for; where they cannot be made, no web process starts.
    // Every program by its full path, as WebKit runs them.
    const char* probe[] = {
        SANDBOX_PROGRAM, "--unshare-all", "--die-with-parent", "--ro-bind", "/", "/",
        "/usr/bin/true", nullptr};
    GCharPtr errors;
    GErrorPtr error;
    gint status = 0;
    {
        gchar* errors_out = nullptr;
        GError* error_out = nullptr;
        g_spawn_sync(nullptr, const_cast<char**>(probe), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL,
                     nullptr, nullptr, nullptr, &errors_out, &status, &error_out);
        errors.reset(errors_out);
        error.reset(error_out);
    }
    if (error) return std::string(PREFIX) + "cannot be run: " + error->message;
    if (!g_spawn_check_wait_status(status, nullptr)) {
        std::string reason = errors ? first_line(errors.get()) : std::string();
        return std::string(PREFIX) + "cannot start here" + (reason.empty() ? "" : ": " + reason);
    }
    return std::nullopt;
}

GObjectPtr<WebKitWebContext> make_web_context() {
    GObjectPtr<WebKitWebsiteDataManager> data{webkit_website_data_manager_new_ephemeral()};
    MemorySettingsPtr memory{webkit_memory_pressure_settings_new()};
    if (const auto limit = web_memory_limit_mib(program_memory_bytes())) {
        webkit_memory_pressure_settings_set_memory_limit(memory.get(), *limit);
        // Past the limit the web process is ended, and the window says the document is too big.
        webkit_memory_pressure_settings_set_kill_threshold(memory.get(), 1.0);
        webkit_memory_pressure_settings_set_poll_interval(memory.get(), MEMORY_POLL_SECONDS);
    }
    GObjectPtr<WebKitWebContext> context{
        WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data.get(),
                                        "memory-pressure-settings", memory.get(), nullptr))};
    webkit_web_context_set_sandbox_enabled(context.get(), TRUE);
    return context;
}

void restrict_view_settings(WebKitSettings* settings) {
    // No 3D, sound, audio or video, camera or microphone, peer connections or protected media:
    // a rendered document is text, tables and still images.
    webkit_settings_set_enable_webgl(settings, FALSE);
    webkit_settings_set_enable_webaudio(settings, FALSE);
    webkit_settings_set_enable_media(settings, FALSE);
    webkit_settings_set_enable_mediasource(settings, FALSE);
    webkit_settings_set_enable_media_stream(settings, FALSE);
    webkit_settings_set_enable_media_capabilities(settings, FALSE);
    webkit_settings_set_enable_encrypted_media(settings, FALSE);
    webkit_settings_set_enable_webrtc(settings, FALSE);
    // The shell page keeps nothing between runs and never goes back to an earlier page.
    webkit_settings_set_enable_html5_local_storage(settings, FALSE);
    webkit_settings_set_enable_html5_database(settings, FALSE);
    webkit_settings_set_enable_page_cache(settings, FALSE);
    // No page asks for the whole screen, and no web site's quirks apply to the app's own pages.
    webkit_settings_set_enable_fullscreen(settings, FALSE);
    webkit_settings_set_enable_site_specific_quirks(settings, FALSE);
    // Off already in WebKit's defaults; set so that no other default can turn them on.
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_javascript_can_access_clipboard(settings, FALSE);
    webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
    webkit_settings_set_allow_top_navigation_to_data_urls(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
}

}  // namespace tavrok
