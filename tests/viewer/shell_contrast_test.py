# The shell stylesheet's colour pairs against the contrast that WCAG 2.2 AA asks: 4.5:1 for text,
# 3:1 for the focus ring against what surrounds it, in the light and in the dark appearance.
# Colours are read from viewer/shell.css itself; the ratio is WCAG's, from relative luminance.
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from wcag import contrast  # noqa: E402

SHELL_CSS = os.path.join(os.path.dirname(__file__), "..", "..", "viewer", "shell.css")
DARK = "@media (prefers-color-scheme: dark)"


def rules(text):
    """(media, selector, {property: value}) for every rule, one level of @media deep."""
    found = []
    at = 0
    while True:
        start = text.find("{", at)
        if start < 0:
            return found
        head = text[at:start].strip()
        if head.startswith("@media"):
            end = text.index("\n}", start)
            found += [(head, s, d) for _, s, d in rules(text[start + 1:end])]
            at = end + 2
            continue
        end = text.index("}", start)
        body = text[start + 1:end]
        declarations = dict(
            (name.strip(), value.strip())
            for name, value in (d.split(":", 1) for d in body.split(";") if ":" in d))
        found.append(("", head, declarations))
        at = end + 1


class ShellContrast(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(SHELL_CSS, encoding="utf-8") as file:
            cls.rules = rules(re.sub(r"/\*.*?\*/", "", file.read(), flags=re.S))

    def declared(self, media, selector, name):
        """The last value of `name` for `selector` in the appearance's cascade."""
        value = None
        for rule_media, rule_selector, declarations in self.rules:
            if rule_selector == selector and rule_media in ("", media) and name in declarations:
                value = declarations[name]
        self.assertIsNotNone(value, f"{selector} {name} in {media or 'light'}")
        return value

    def colour(self, media, selector, name):
        value = self.declared(media, selector, name)
        variable = re.search(r"var\((--[a-z]+)\)", value)
        if variable:
            value = self.declared(media, ":root", variable.group(1))
        found = re.search(r"#([0-9a-fA-F]{6}|[0-9a-fA-F]{3})\b", value)
        self.assertIsNotNone(found, value)
        digits = found.group(1).lower()
        return "#" + (digits if len(digits) == 6 else "".join(d * 2 for d in digits))

    def test_text_and_focus_ring_reach_aa_in_both_appearances(self):
        table = []
        for scheme, media in (("light", ""), ("dark", DARK)):
            background = self.colour(media, ":root", "--bg")
            open_button = self.colour(media, ".toolbar button.primary", "background")
            pairs = [
                ("Open button text", self.colour(media, ".toolbar button.primary", "color"),
                 open_button, 4.5),
                ("error text", self.colour(media, ".error", "color"), background, 4.5),
                ("label text", self.colour(media, ".meta", "color"), background, 4.5),
                ("button focus ring",
                 self.colour(media, ".toolbar button:focus-visible", "outline"), background, 3),
            ]
            for what, front, back, least in pairs:
                ratio = contrast(front, back)
                table.append(f"{scheme:5} {what:18} {front} on {back}: {ratio:.2f}:1 (>= {least})")
                self.assertGreaterEqual(ratio, least, table[-1])
        print("\n" + "\n".join(table))

    def test_the_ratio_is_wcags(self):
        # WCAG's own extremes and a worked pair: black on white 21:1, a colour on itself 1:1,
        # and #767676 on white, the lightest grey that reaches 4.5:1.
        self.assertAlmostEqual(contrast("#000000", "#ffffff"), 21)
        self.assertAlmostEqual(contrast("#5ba4ff", "#5ba4ff"), 1)
        self.assertAlmostEqual(contrast("#767676", "#ffffff"), 4.54, places=2)


if __name__ == "__main__":
    unittest.main(verbosity=2)
