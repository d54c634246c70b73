// Steps of the tests that run the host's style sheets in a real WebKitGTK web view in this
// process: each runs the main loop until the view has done what it was asked.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace tavrok::test {

// Loads `html` into `view` and returns once it has finished loading.
void load_html(WebKitWebView* view, const std::string& html);

// The value of `script`, run in `view`'s page, as text.
std::string run_script(WebKitWebView* view, const std::string& script);

// Prints `view`'s page to the PDF file `pdf` with `setup` (or the default page setup), and
// returns once it is written.
void print_to_pdf(WebKitWebView* view, const std::string& pdf, GtkPageSetup* setup = nullptr);

}  // namespace tavrok::test
