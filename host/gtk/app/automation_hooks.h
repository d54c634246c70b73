// Start-up hooks of the test build, whose window a test's WebDriver session drives. The window
// declares them; automation/ carries them out: `tavrok-automation` links
// automation/automation.cpp, the shipped `tavrok` the no-op twin automation/automation_off.cpp,
// so the shipped program keeps no option of its own.
#pragma once

#include <webkit2/webkit2.h>

namespace tavrok {

struct Host;

// Whether a WebDriver session drives this run ("--automation" on the command line).
bool wants_automation(const Host& host);

// Lets `context` accept the session; before the view is made.
void allow_automation(Host& host, WebKitWebContext* context);

// Connects the made window and view to the session and the test report. With
// "--automation-print=PATH", the print dialog proposes the PDF file PATH on the print-to-file
// printer.
void install_automation(Host& host);

}  // namespace tavrok
