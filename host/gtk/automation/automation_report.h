// Test build only: what the window's native parts show, for the tests that drive the window.
//
// With "--automation-report=PATH" on the command line, every change is appended to PATH as one
// line: "find-bar shown" or "find-bar hidden", "find-count " and the bar's count text,
// "zoom " and the view's zoom level with two decimals, "menu " and the entries of a context menu
// as it is shown ("copy", "select-all", "separator", the host's own entries by their action's name
// ("find", "outline"), or "action-" and WebKit's number), and "context menu closed" once it is
// gone again; "print " and the proposed output file's
// URI as a print starts, then "print finished" or "print failed"; "outline shown" or
// "outline hidden", "outline " and the outline's entries as "depth:text" joined by " | " when it is
// read anew, and "outline-current " and the tree path ("0:1:0") of the highlighted entry when it
// moves; "busy shown" or "busy hidden" for the busy indication over the web view; "fullscreen on"
// or "fullscreen off" as the window enters or leaves full screen; "shortcuts shown " and the
// keyboard shortcuts window's title as it appears, "shortcuts hidden" as it goes; and what the
// window does that shows nowhere on screen: "open started" and "open ended" for each open of a
// document (also a reload), "watch " and the path of the file watched from then on, or "watch
// none", "watch gone" when the watched file's changes settle with the file gone, and "view key
// returned" when the window gives a key's second pass back to the web view, "place kept" when the
// page's news of the reader's place reaches the window, and "place restored" when the view has
// gone back to the reader's place in a document read or drawn again; "sandbox-notice
// shown " and the text and tooltip (joined by " | ") of the bar that says the web engine runs
// without its sandbox as it appears, before the shell page opens any document;
// "message " and a message dialog's text and secondary text (joined by " | ") as it appears.
//
// With "--automation-settings=PATH", PATH holds every yes-or-no setting of the running view, one
// "NAME true" or "NAME false" line each, written anew whenever the shell page has loaded.
//
// With "--automation-shell=PATH", every drawing of the shell page appends one line to PATH: the
// element tree inside "root" as JSON, [{tag, attributes, text (leaves only), children}], as the
// page holds it. Unlike a WebDriver session, it outlives the page's web process.
#pragma once

namespace tavrok {

struct Host;

void install_automation_report(Host& host);

}  // namespace tavrok
