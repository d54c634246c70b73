/*
 * Builds without automation: nothing is ever requested, allowed or installed.
 */
#include "host/gtk/app/automation_hooks.h"

namespace tavrok {

bool wants_automation(const Host&) {
    return false;
}

void allow_automation(Host&, WebKitWebContext*) {}

void install_automation(Host&) {}

}  // namespace tavrok
