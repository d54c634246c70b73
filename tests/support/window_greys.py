#!/usr/bin/python3
"""Watches a box of an X window: prints one line per sample, as fast as the server answers, until
killed: "DARKEST LIGHTEST MEAN", each 0 (black) to 1 (white), over the box's colour channels.

Usage: window_greys.py WINDOW_ID X Y WIDTH HEIGHT

A separate program starting for every sample takes about 70 ms each, long enough to miss what
a window shows for a moment; this one takes a few."""
import sys
import time

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("GdkX11", "3.0")
from gi.repository import Gdk, GdkX11  # noqa: E402


def main():
    window_id, x, y, width, height = (int(value, 0) for value in sys.argv[1:6])
    display = Gdk.Display.get_default()
    window = GdkX11.X11Window.foreign_new_for_display(display, window_id)
    while True:
        pixbuf = Gdk.pixbuf_get_from_window(window, x, y, width, height)
        if pixbuf is None:  # not mapped yet
            time.sleep(0.01)
            continue
        # Whole rows only: a row may be padded past its pixels.
        stride, used = pixbuf.get_rowstride(), width * pixbuf.get_n_channels()
        data = pixbuf.get_pixels()
        rows = b"".join(data[row * stride:row * stride + used] for row in range(height))
        print(f"{min(rows) / 255:.4f} {max(rows) / 255:.4f} {sum(rows) / len(rows) / 255:.4f}", flush=True)


if __name__ == "__main__":
    main()
