// Owning holders for what the host takes from GLib, GObject and WebKit, so that each has exactly
// one owner and is released exactly once. A type not named here is held as
// `Owned<Type, release_function>` (base/owned.h).
#pragma once

#include <glib-object.h>

#include "base/owned.h"
#include "base/unique_fd.h"

namespace tavrok {

template <class T>
using GObjectPtr = Owned<T, g_object_unref>;
using GCharPtr = Owned<gchar, g_free>;
using GStrvPtr = Owned<gchar*, g_strfreev>;
using GErrorPtr = Owned<GError, g_error_free>;
using GBytesPtr = Owned<GBytes, g_bytes_unref>;
using GVariantPtr = Owned<GVariant, g_variant_unref>;

}  // namespace tavrok
