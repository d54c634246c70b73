# The window as a screen reader and a keyboard user meet it: the real program on a real
# accessibility bus, read through AT-SPI and driven with xdotool.
#
# Run under Xvfb and a session bus (see CMakeLists.txt) with Debian's python3 and its AT-SPI
# bindings. Each test starts `tavrok` with documents written to a temporary directory.
# Screenshots are kept under TAVROK_ARTIFACTS_DIR.
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from wcag import contrast  # noqa: E402

PROGRAM = os.environ.get("TAVROK_PROGRAM", "")
ARTIFACTS = os.environ.get("TAVROK_ARTIFACTS_DIR", "")
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
PATIENCE = 30.0

FRUIT_TITLE = "Meyve notları"
FRUIT_TEXT = "Elma ağacı büyüdü. Bir bardak elma suyu. Fırında ELMA turtası."
LONG_TITLE = " ".join(["Çok uzun bir başlık"] * 12)


def document_text(**fields):
    manifest = {
        "schema": "movra/mvd/1.0",
        "lang": "tr",
        "mode": "sealed",
        "title": "Başlık",
        "blocks": [{"type": "markdown", "md": "Merhaba"}],
        **fields,
    }
    text = json.dumps(manifest, ensure_ascii=False).replace("</", "<\\/")
    return (
        '<!doctype html>\n<html lang="tr"><body>\n'
        f'<script type="application/json" id="mvd-content">{text}</script>\n</body></html>\n'
    )


def long_document():
    paragraphs = [{"type": "markdown", "md": f"Paragraf {n}. " + "Uzun bir satır metni. " * 20}
                  for n in range(1, 11)]
    sections = [{"type": "section", "title": f"Bölüm {n}", "blocks": paragraphs}
                for n in range(1, 4)]
    return document_text(title="Uzun belge", blocks=sections)


def pump(seconds=0.0):
    """Lets AT-SPI deliver events for about `seconds`."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def wait_for(what, describe, patience=PATIENCE):
    end = time.monotonic() + patience
    while True:
        pump()
        try:
            found = what()
        except GLib.Error:
            found = None  # an object that went away while it was read
        if found:
            return found
        if time.monotonic() > end:
            raise AssertionError(f"never: {describe() if callable(describe) else describe}")
        time.sleep(0.1)


def role(node):
    return node.get_role_name()


def xml_role(node):
    """The ARIA role the page gave the object; an object that is going away has no attributes."""
    return (node.get_attributes() or {}).get("xml-roles")


def text_of(node):
    try:
        count = Atspi.Text.get_character_count(node)
        return Atspi.Text.get_text(node, 0, count)
    except Exception:  # not a text object
        return ""


def children(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def descendants(node):
    for child in children(node):
        if child is None:
            continue
        yield child
        yield from descendants(child)


def states(node):
    return node.get_state_set()


def showing(node):
    return states(node).contains(Atspi.StateType.SHOWING)


def extents(node):
    box = Atspi.Component.get_extents(node, Atspi.CoordType.SCREEN)
    return box.x, box.y, box.width, box.height


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout


class FocusLog:
    """The objects that took the keyboard, in order, as the bus reports them."""

    def __init__(self):
        self.focused = []
        self.listener = Atspi.EventListener.new(self._on_event)
        self.listener.register("object:state-changed:focused")

    def _on_event(self, event):
        if event.detail1 == 1:
            self.focused.append(event.source)

    def close(self):
        self.listener.deregister("object:state-changed:focused")


class EventLog:
    """Every event of the given types: its type, detail, and its source's role and name."""

    def __init__(self, *types):
        self.types = types
        self.events = []
        self.listener = Atspi.EventListener.new(self._on_event)
        for kind in types:
            self.listener.register(kind)

    def _on_event(self, event):
        try:
            source = event.source
            self.events.append((event.type, event.detail1, role(source), source.get_name()))
        except GLib.Error:
            pass  # gone before it could be read

    def close(self):
        for kind in self.types:
            self.listener.deregister(kind)


class Program:
    """`tavrok` with `args`, ended with its test; its application on the accessibility bus."""

    def __init__(self, args, env=None):
        self.process = subprocess.Popen(
            [PROGRAM, *args],
            env={**os.environ, **(env or {})},
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        self.app = wait_for(self._find_app, "the program's application on the bus")
        self.window = wait_for(self._find_window, "the program's window")
        # Once: the window keeps the keyboard, and each activation would move it again.
        subprocess.run(["xdotool", "windowfocus", "--sync", self.window], capture_output=True)

    def _find_app(self):
        desktop = Atspi.get_desktop(0)
        for app in children(desktop):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def _find_window(self):
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                             capture_output=True, text=True).stdout.split()
        for window in out:
            if xdotool("getwindowname", window).strip() == "Tavrok":
                return window
        return None

    def press(self, *keys):
        xdotool("key", "--delay", "80", *keys)

    def type(self, text):
        xdotool("type", "--delay", "60", text)

    def find(self, test, describe):
        return wait_for(lambda: next((n for n in descendants(self.app) if test(n)), None), describe)

    def focused(self):
        """The object that holds the keyboard now, by role and name: the innermost of those
        that say they are focused (the page's document and its pane say so with it)."""
        held = [(role(n), n.get_name()) for n in descendants(self.app)
                if states(n).contains(Atspi.StateType.FOCUSED)]
        return held[-1:]

    def find_all(self, test):
        return [n for n in descendants(self.app) if test(n)]

    def shell(self):
        """The shell page's document."""
        return self.find(lambda n: role(n) == "document web" and n.get_name() == "Tavrok",
                         "the shell page")

    def frame_document(self, title):
        """The document shown in the frame, once it has loaded."""
        return self.find(
            lambda n: role(n) == "document web" and n.get_name() == title
            and role(n.get_parent().get_parent()) == "panel",
            f"the frame's document {title!r}")

    def screenshot(self, name):
        if not ARTIFACTS:
            return None
        os.makedirs(ARTIFACTS, exist_ok=True)
        path = os.path.join(ARTIFACTS, name)
        subprocess.run(["import", "-window", self.window, path], check=True)
        return path

    def colours(self, box, name):
        """How many pixels of each colour the window shows inside `box` (screen coordinates)."""
        path = self.screenshot(name) or os.path.join(tempfile.gettempdir(), f"{self.window}-{name}")
        if not os.path.exists(path):
            subprocess.run(["import", "-window", self.window, path], check=True)
        origin = extents(wait_for(lambda: next((n for n in children(self.app)
                                                if role(n) == "frame"), None), "the window"))
        x, y, w, h = box[0] - origin[0], box[1] - origin[1], box[2], box[3]
        out = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "-format", "%c",
                              "histogram:info:-"], check=True, capture_output=True,
                             text=True).stdout
        counts = {}
        for line in out.splitlines():
            found = re.search(r"^\s*(\d+):.*(#[0-9A-Fa-f]{6})", line)
            if found:
                counts[found.group(2).lower()] = int(found.group(1))
        return counts

    def end(self):
        self.process.kill()
        self.process.wait()


def gone(node):
    try:
        return states(node).contains(Atspi.StateType.DEFUNCT) or node.get_parent() is None
    except GLib.Error:
        return True


def in_page(node):
    while node is not None:
        if role(node) == "document web":
            return True
        node = node.get_parent()
    return False


def inside(node, ancestor):
    while node is not None:
        if node == ancestor:
            return True
        node = node.get_parent()
    return False


class AccessibilityTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not PROGRAM:
            raise unittest.SkipTest("TAVROK_PROGRAM names the program")
        # The session's own accessibility bus, as a desktop session starts it.
        cls.bus = subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.environ.pop("NO_AT_BRIDGE", None)
        os.environ.pop("GTK_A11Y", None)
        wait_for(lambda: Atspi.get_desktop(0) is not None, "the accessibility bus", 10)
        cls.dir = tempfile.mkdtemp(prefix="tavrok-a11y-")
        cls.docs = {}
        for name, text in [
            ("meyve.mvd", document_text(title=FRUIT_TITLE,
                                        blocks=[{"type": "markdown", "md": FRUIT_TEXT}])),
            ("uzun.mvd", long_document()),
            ("uzun-baslikli-bir-dosya-adi.mvd", document_text(title=LONG_TITLE)),
        ]:
            path = os.path.join(cls.dir, name)
            with open(path, "w", encoding="utf-8") as file:
                file.write(text)
            cls.docs[name] = path

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)
        cls.bus.terminate()
        cls.bus.wait()

    def start(self, *args, env=None):
        program = Program(list(args), env)
        self.addCleanup(program.end)
        return program

    def test_an_opened_document_has_the_keyboard_and_keeps_it_across_reload(self):
        program = self.start(self.docs["uzun.mvd"])
        program.frame_document("Uzun belge")
        wait_for(lambda: program.focused() == [("panel", "Uzun belge")],
                 "the frame that holds the document has the keyboard")
        heading = program.find(lambda n: role(n) == "heading" and n.get_name() == "Bölüm 1",
                               "the first heading")
        top = extents(heading)[1]
        program.press("Next")
        wait_for(lambda: extents(heading)[1] < top - 100, "Page Down scrolls the document")
        scrolled = extents(heading)[1]

        # Read again, the document is a new one, at the same place, and it has the keyboard too.
        program.press("F5")
        wait_for(lambda: gone(heading), "the document read again replaces the old one")
        heading = program.find(lambda n: role(n) == "heading" and n.get_name() == "Bölüm 1",
                               "the first heading")
        wait_for(lambda: program.focused() == [("panel", "Uzun belge")],
                 "the frame has the keyboard again")
        wait_for(lambda: abs(extents(heading)[1] - scrolled) <= 2, "the reader's place kept")
        top = extents(heading)[1]
        program.press("Next")
        wait_for(lambda: extents(heading)[1] < top - 100, "Page Down scrolls it again")

    def test_tab_goes_round_the_named_controls_and_the_document(self):
        program = self.start(self.docs["meyve.mvd"])
        document = program.frame_document(FRUIT_TITLE)
        wait_for(lambda: program.focused() == [(("panel", FRUIT_TITLE))], "the frame has the keyboard")

        seen = [program.focused()]
        for _ in range(6):
            program.press("Tab")
            # Each Tab moves the keyboard on: the next stop differs from the one it left.
            seen.append(wait_for(lambda: (now := program.focused()) and now != seen[-1] and now,
                                 "Tab moves the keyboard"))
        seen = seen[1:]
        # Round and round: the two buttons and the frame, never a stop that has no name.
        self.assertEqual(seen[:3], seen[3:], seen)
        self.assertEqual(sorted(seen[:3]), [[("panel", FRUIT_TITLE)], [("push button", ".mvd aç")],
                                            [("push button", "Yazdır / PDF")]], seen)

    def test_the_label_is_a_status_that_holds_the_file_and_title_and_is_spoken(self):
        log = EventLog("object:state-changed:showing")
        self.addCleanup(log.close)
        program = self.start(self.docs["meyve.mvd"])
        program.frame_document(FRUIT_TITLE)
        wait_for(lambda: ("object:state-changed:showing", 1, "notification",
                          f"meyve.mvd · {FRUIT_TITLE}") in log.events,
                 "a notification that comes into sight with the document's label")
        status = program.find(lambda n: role(n) == "status bar" or
                              xml_role(n) == "status", "a status")
        self.assertEqual(status.get_attributes().get("container-live") or
                         status.get_attributes().get("live"), "polite")
        self.assertEqual(text_of(status), f"meyve.mvd · {FRUIT_TITLE}")

    def test_a_long_title_stays_on_one_line_and_is_whole_for_the_reader(self):
        program = self.start(self.docs["uzun-baslikli-bir-dosya-adi.mvd"])
        program.frame_document(LONG_TITLE)
        status = program.find(lambda n: xml_role(n) == "status",
                              "the status")
        whole = f"uzun-baslikli-bir-dosya-adi.mvd · {LONG_TITLE}"
        self.assertEqual(text_of(status), whole)
        self.assertIn(whole, (status.get_name(), status.get_description()))
        open_button = program.find(lambda n: n.get_name() == ".mvd aç", "the Open button")
        label_box, button_box = extents(status), extents(open_button)
        # One line, level with the buttons.
        self.assertLess(label_box[3], button_box[3], (label_box, button_box))
        self.assertLess(abs((label_box[1] + label_box[3] / 2) - (button_box[1] + button_box[3] / 2)),
                        button_box[3] / 2, (label_box, button_box))

    def test_an_error_is_an_alert_that_says_its_message(self):
        log = EventLog("object:state-changed:showing")
        self.addCleanup(log.close)
        path = os.path.join(self.dir, "silinecek.mvd")
        shutil.copy(self.docs["meyve.mvd"], path)
        program = self.start(path)
        program.frame_document(FRUIT_TITLE)

        # Read again after the file is gone: the error state, spoken as an alert.
        os.remove(path)
        program.press("F5")
        alert = program.find(lambda n: xml_role(n) == "alert", "an alert")
        self.assertEqual(role(alert), "notification")
        self.assertEqual(text_of(alert), "Dosya açılamadı.")
        wait_for(lambda: ("object:state-changed:showing", 1, "notification", "Dosya açılamadı.")
                 in log.events, "a notification that comes into sight with the message")

    def test_at_300_percent_and_large_text_the_document_shows_below_a_one_row_toolbar(self):
        program = self.start(self.docs["uzun.mvd"], env={"GDK_DPI_SCALE": "1.5"})
        program.frame_document("Uzun belge")
        heading = program.find(lambda n: role(n) == "heading" and n.get_name() == "Bölüm 1",
                               "the first heading")
        toolbar = program.find(lambda n: xml_role(n) == "banner",
                               "the toolbar")
        frame = program.find(lambda n: role(n) == "panel" and n.get_name() == "Uzun belge",
                             "the frame")
        window = program.find(lambda n: role(n) == "frame" and n.get_name() == "Tavrok",
                              "the window")
        natural_toolbar = extents(toolbar)
        natural_heading = extents(heading)[3]

        # 100% to 300% in seven steps; more presses stay at 300%.
        program.press(*["ctrl+plus"] * 9)
        # 300%: three times the natural size, give or take the rounding of a line's height.
        wait_for(lambda: extents(heading)[3] >= 2.9 * natural_heading, "the document at 300%")
        path = program.screenshot("zoom-300-dpi-1.5.png")

        controls = [program.find(lambda n: n.get_name() == name and role(n) == "push button",
                                 name) for name in (".mvd aç", "Yazdır / PDF")]
        controls.append(program.find(lambda n: xml_role(n) == "status",
                                     "the label"))
        bar, view, whole = extents(toolbar), extents(frame), extents(window)
        # The toolbar is as it was at 100%: one row, every control level with the others.
        self.assertEqual(bar[3], natural_toolbar[3], (bar, natural_toolbar))
        middles = [y + h / 2 for _, y, _, h in map(extents, controls)]
        self.assertLess(max(middles) - min(middles), 2, middles)
        # The document takes the rest of the window, right below it.
        self.assertAlmostEqual(view[1], bar[1] + bar[3], delta=1)
        self.assertGreater(view[3], 0.8 * whole[3], (view, whole))
        self.assertTrue(path is None or os.path.getsize(path) > 0)

    def test_the_search_bar_speaks_turkish_and_says_which_match_is_current(self):
        log = FocusLog()
        self.addCleanup(log.close)
        program = self.start(self.docs["meyve.mvd"])
        program.frame_document(FRUIT_TITLE)
        wait_for(lambda: program.focused() == [("panel", FRUIT_TITLE)], "the frame")
        program.press("ctrl+f")
        entry = program.find(lambda n: role(n) == "text" and showing(n), "the search entry")
        self.assertEqual(entry.get_name(), "Belgede ara")
        buttons = [b.get_name() for b in program.find_all(
            lambda n: role(n) == "push button" and showing(n) and not in_page(n))]
        self.assertEqual(buttons, ["Önceki eşleşme", "Sonraki eşleşme", "Aramayı kapat"])

        relations = {Atspi.Relation.get_relation_type(r): Atspi.Relation.get_target(r, 0)
                     for r in entry.get_relation_set()}
        count = relations.get(Atspi.RelationType.DESCRIBED_BY)
        self.assertIsNotNone(count, "the count describes the entry")
        self.assertEqual(role(count), "label")

        frame = program.find(lambda n: role(n) == "panel" and n.get_name() == FRUIT_TITLE,
                             "the frame")
        unsearched = program.colours(extents(frame), "unsearched.png")
        program.type("elma")
        wait_for(lambda: text_of(count) == "1 / 3" or count.get_name() == "1 / 3", "1 / 3")
        # Every match is highlighted, and the current one in a colour of its own that stands out
        # from the page by 3:1 although the entry has the keyboard: two colours come in with the
        # search, each over about a word's area or more. The highlight is painted a moment after
        # the count changes: looked at until it shows.
        page = max(unsearched, key=unsearched.get)

        def marking():
            searched = program.colours(extents(frame), "searched.png")
            new = {c: n - unsearched.get(c, 0) for c, n in searched.items()
                   if n - unsearched.get(c, 0) > 150}
            found = [c for c in new if contrast(c, page) >= 3 or c == "#ffff00"]
            return found if len(found) >= 2 and any(contrast(c, page) >= 3 for c in found) else None

        wait_for(marking, "two highlight colours, one standing out from the page by 3:1")
        program.press("Return")
        wait_for(lambda: count.get_name() == "2 / 3", "2 / 3 after Enter")
        program.press("shift+Return", "shift+Return")
        wait_for(lambda: count.get_name() == "3 / 3", "3 / 3 back round the start")

        # Tab from the entry: the bar's controls, then the page's, and on into the document.
        # A stop may be announced more than once: each Tab waits for the stop it must reach.
        for stop in ["Önceki eşleşme", "Sonraki eşleşme", "Aramayı kapat", ".mvd aç",
                     "Yazdır / PDF", FRUIT_TITLE]:
            before = len(log.focused)
            program.press("Tab")
            wait_for(lambda: any(n.get_name() == stop for n in log.focused[before:]),
                     lambda: f"Tab to {stop}; seen {[n.get_name() for n in log.focused[before:]]}")


if __name__ == "__main__":
    unittest.main(verbosity=2)
