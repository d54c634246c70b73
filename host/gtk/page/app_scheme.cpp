#include "host/gtk/page/app_scheme.h"

#include <libsoup/soup.h>

#include <string>

#include "host/core/app_origin.h"
#include "host/core/glib_owned.h"

namespace tavrok {

namespace {

void on_app_request(WebKitURISchemeRequest* request, gpointer data) {
    const AppConfig& config = *static_cast<const AppConfig*>(data);
    const char* path = webkit_uri_scheme_request_get_path(request);
    std::optional<ServedAsset> served =
        serve_asset(config.assets, path ? path : "", config.script_hash_source);
    if (!served) {
        GErrorPtr error{g_error_new_literal(G_IO_ERROR, G_IO_ERROR_INVALID_DATA,
                                            "a packaged asset is damaged")};
        webkit_uri_scheme_request_finish_error(request, error.get());
        return;
    }
    // The body lives as long as the stream that reads it, and no longer.
    auto* body = new std::string(std::move(served->body));
    GBytesPtr bytes{g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer b) { delete static_cast<std::string*>(b); }, body)};
    GObjectPtr<GInputStream> stream{g_memory_input_stream_new_from_bytes(bytes.get())};
    GObjectPtr<WebKitURISchemeResponse> response{webkit_uri_scheme_response_new(
        stream.get(), static_cast<gint64>(g_bytes_get_size(bytes.get())))};
    std::string content_type{served->content_type};
    webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
    webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
    // Setting the headers replaces all of them, Content-Type included.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", content_type.c_str());
    if (served->security_policy) {
        soup_message_headers_append(headers, "Content-Security-Policy",
                                    served->security_policy->c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_app_scheme(const AppConfig& config, WebKitWebContext* context) {
    webkit_web_context_register_uri_scheme(context, std::string(APP_SCHEME).c_str(), on_app_request,
                                           const_cast<AppConfig*>(&config), nullptr);
}

}  // namespace tavrok
