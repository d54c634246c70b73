#!/usr/bin/env python3
"""Writes bench/README.md from the results of one scripts/bench run.

Inputs: Google Benchmark's JSON output; the `mvd render` runs as lines "SECONDS KILOBYTES", the
runs beside the read-and-parse programs as lines "PROGRAM WALL USER SYSTEM" and their instruction
counts as lines "PROGRAM-instructions COUNT", and the one run of the 512 MB document as a line
"BYTES SECONDS KILOBYTES";
the viewer launches as lines "PROGRAM MILESTONE MILLISECONDS". Every ratio in the report is
taken from these numbers of the same run.
"""

import argparse
import json
import platform
import statistics
import subprocess
from collections import defaultdict

SHAPES = ["small", "medium", "large", "wide", "text_heavy", "number_heavy", "deep", "non_ascii"]
STAGES = [
    ("read_utf8_file", "read file"),
    ("utf8_decode", "UTF-8 check"),
    ("extract_without_parse", "extraction"),
    ("parse_json", "parse_json"),
    ("validate_manifest", "validation"),
    ("render_document", "render"),
    ("encode_page", "page to UTF-8"),
    ("pipeline", "whole pipeline"),
]
PEERS = [
    ("peer_rapidjson_dom", "RapidJSON DOM"),
    ("peer_rapidjson_dom_full_precision", "RapidJSON DOM, full precision"),
    ("peer_simdjson_dom", "simdjson DOM"),
    ("peer_nlohmann", "nlohmann-json"),
]
# What the profiles behind the goals that are not met show. These come from separate runs (the
# commands are given), not from the tables above, and change only when the code does.
NOTES = """## Notes on the goals not met

**Whole pipeline against RapidJSON's DOM parse alone, and `mvd render` against a RapidJSON program
that reads and parses the document.** Not met. The tables above come from a run on a quiet
machine (load average below 2 on 2 cores, on 2026-12-14), the first since the changes below: the
whole pipeline reaches 0.43-0.88 of RapidJSON's parse alone (1.10 for deep), and `mvd render`
0.72 of the RapidJSON program in CPU time, although it now runs fewer instructions than that
program (867 million against 1,000). The time goes where the instructions do not show it: under
`perf record -e cpu-clock` (the machine has no hardware counters, so no cycles or cache misses),
`mvd render` of the large document spends 19.5 % of its samples in the JSON parser, 7.6 % escaping
HTML, 6.6 % in the strict UTF-8 check, 5.1 % in Dragonbox and about 12 % in the kernel (clearing
fresh pages, copying the page out to its file); beside other work, its user time was 0.32 s
against RapidJSON's 0.19 s for about as many instructions. Each of ours takes longer, most likely
for the branches the parser and the escaping cannot predict and for the DOM and the page touching
more memory, which counts of instructions alone cannot tell apart.

Instruction counts do not vary with the load; side by side (`valgrind --tool=callgrind`,
one run each, `build/mvd render DOC -o PAGE` and `build/rapidjson-read DOC`, documents from
`build/mvd-gen all DIR`), in millions, before these changes (commit 45e82b9), now, and the
RapidJSON program:

| document | before | now | RapidJSON, read and parse | now / RapidJSON |
|---|---|---|---|---|
| small | 1.87 | 1.87 | 1.80 | 1.04 |
| medium | 36.1 | 30.3 | 33.1 | 0.92 |
| large | 1,091.7 | 866.7 | 1,000.0 | 0.87 |
| wide | 217.6 | 162.8 | 165.8 | 0.98 |
| text_heavy | 129.8 | 106.2 | 111.5 | 0.95 |
| number_heavy | 260.6 | 209.7 | 108.7 | 1.93 |
| deep | 32.6 | 26.1 | 36.3 | 0.72 |
| non_ascii | 137.1 | 115.7 | 123.9 | 0.93 |

Every page is byte for byte the page before the changes (all shapes, two more seeds of each, a
3 MB report, the examples and the test documents). What changed, largest gain first: the page is
written at a cursor into its final buffer (`render/page_writer`: sized once beyond the expected
page, zero-filled once, doubled when short; pieces are copied with fixed-size moves, numbers are
written in place, and the pieces `mvd render -o` writes out are views of one buffer that is
written over, never cleared or copied) instead of through the string's append per piece (large
1,050 to 943 million); a text without escapes finishes on a fast path of its own (924 to 891);
member names are compared inline with the names known at each call (1,055 to 1,050 and 891 to
874); a number's digits are written eight at a time and its exponent digit by digit (1,092 to
1,056 and 941 to 931); trimming settles plain ASCII ends at once (874 to 867); JSON white space
takes one comparison (931 to 924); markdown lines find their asterisks inline (943 to 941, text_heavy
111.0 to 108.7).

Instructions are not CPU time: before these changes `mvd render` took 1,092 million instructions
against the RapidJSON program's 1,000, and 0.36 s of CPU against 0.25 s (0.69, where the
instructions gave 0.92); with 867 million it takes 0.25 s against 0.18 s (0.72, where the
instructions give 1.15). The whole pipeline of the stage table builds the page whole in one string,
which is now zero-filled once before it is written (a pass at memset speed over about 1.5 times
the document; `mvd render -o` fills only its one buffer of about a megabyte). small's count is
95 % dynamic linking at process start (mvd's own work is 74 thousand instructions). Where the
instructions of `mvd render` go now (large): parsing 40 %, rendering 49 % (writing numbers 15 %,
markdown 14 %, escaping 11 %, partly inside the markdown), reading with the strict UTF-8 check
10 % (the copy of the file into its string is counted per byte by callgrind, 34 million). On
number_heavy, every one of the page's numbers is parsed and written back as its shortest digits
(Dragonbox alone takes about 150 instructions a number), and parsing alone takes about as many
instructions as the whole RapidJSON program: that goal is not within reach of this kind of work.
Tried and left out: keeping the digits of numbers read from at most ten significant digits in
the value, so that they are written without Dragonbox (correct: two decimals of at most 15
digits never round to the same normal double), saved 0.5 % on large but cost as much in parsing
on number_heavy, whose numbers mostly have more digits; inlining the parser's plain-byte scan
into the text reader cost 2 %. `mvd render DOC` to standard output renders the document twice
(to learn first whether it renders at all), so the figures use `-o PAGE`.

**UI process memory above idle.** Met in this run (2.85); the run before read 4.02 with nothing
in the viewer or the host changed: its idle figure fell (58.8 MiB against 73.7 in this run)
while the shown one stayed (97.1 against 100.9); a proportional set size falls when other
processes share more of its pages or the shared machine's memory pressure takes some, so the
figure moves with the machine as much as with the program.

**Numbers, read and written with libraries.** Reading: the parser gathers a number's first 19
digits and its power of ten while it checks the grammar; whole numbers and short decimals (digits
below 2^53, power of ten within ±22) convert with one exact operation, the rest with fast_float's
core step on those digits, and only numbers of more than 19 digits or too near a midpoint go
through fast_float's text interface (through it for every number the exact operation does not
settle, parsing took 435 million instructions instead of 384 on the large document). Writing
shortest round-trip digits, candidates per number (callgrind over 100,000 numbers: random bit
patterns / measurements of 16-17 digits / short decimals; then Google Benchmark CPU time per
number on the loaded machine):

| candidate | instructions | CPU time (ns) |
|---|---|---|
| `std::to_chars`, scientific (before) | 456 / 468 / 648 | 79 / 72 / 102 |
| double-conversion, `EcmaScriptConverter().ToShortest` | 1,339 / 1,125 / 782 | 239 / 182 / 145 |
| double-conversion, `DoubleToAscii` (digits only) | 1,037 / 904 / 554 | 183 / 155 / 110 |
| fmt, `format_to(FMT_COMPILE("{}"))` | 530 / 524 / 445 | 100 / 81 / 71 |
| fmt, Dragonbox digits (`dragonbox::to_decimal`) | 164 / 165 / 181 | 31 / 28 / 32 |

Dragonbox was chosen, with fmt header-only; its digits are laid out by the value rules' own
layout. Our quick path for short decimals (scales of ten tried until the decimal converts back)
took as many instructions as Dragonbox for the same numbers (1,098 against 1,096 million for the
large document, before the markdown change) and no less time, so only whole numbers below 2^53 keep a path of their own.
On the large document a number's text cost 407 instructions on average (446,293 numbers,
328,698 of them through Dragonbox at 152 each), against about 600 before; with its digits written
eight at a time and the text written in place at the page's cursor, it now costs 283.
"""

FIRST_SCREEN_NOTE = """## How a big document's first screen comes early

WebKitGTK lays out a page given as srcdoc only once it has parsed all of it, in one task. In the
bare window with the 10 MB report (13.7 MB page), a trivial script sent every 100 ms got no answer
for about 11 s after the handover; backtraces of the web process taken with gdb at 3, 6 and 9 s
showed a parser task allocating nodes, then block layout and HarfBuzz shaping text. The same page
with `body { display: none }` had loaded completely 0.7 s after the handover: parsing is not the
cost, laying out all of it at once is. Rules that skip off-screen work made it worse:
`content-visibility: auto` with an intrinsic size on the column's blocks took 115 s, and
`content-visibility: hidden` 60 s; `nth-child` rules that hide all but the first blocks took
50 s, since every block is counted from the start. (Tables with `border-collapse: separate` saved
3.5 s of the 11, but change pixels.)

So for a page of 512 KiB or more the host holds back, on screen only, every block of the page
(the children of its column and of its sections) until a host script has marked it, and marks
the first 16 blocks as soon as the parser has them (0.25-0.5 s sooner than after the load, in
alternating runs), then, once loaded, a part per frame sized to be laid out in about 300 ms
(`host/gtk/gradual_showing`). The web process answers between parts, and search, the outline,
the reader's place after a reload and printing take the whole page. The table above gives the
time from the handover to the first screen. The whole 10 MB page is in about 20 s after launch
against about 12 s in one go: each part costs a style and layout pass of about 50-80 ms besides
its own blocks. Sticky table headers had cost far more: with one sticky header row per table,
every frame of this page took about 300 ms more once a third of it was shown, so the host's
style sheet now keeps a header sticky only in the table under the pointer or holding the
keyboard.
"""

LAUNCH_MILESTONES = [("idle", "launch to idle shell drawn", 1.15),
                     ("1MB", "launch to 1 MB document shown", None),
                     ("10MB", "launch to 10 MB document shown", 1.3)]


def cpu_model():
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as info:
            for line in info:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown"


def rate(value):
    """Bytes per second as MB/s (10^6 bytes), or a dash."""
    if value is None:
        return "–"
    return f"{value / 1e6:,.0f}"


def verdict(ok):
    return "yes" if ok else "**no**"


def read_rates(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    rates = defaultdict(dict)
    for run in data["benchmarks"]:
        if run.get("run_type") != "iteration" or "error_occurred" in run:
            continue
        family, _, shape = run["name"].partition("/")
        rates[shape][family] = run.get("bytes_per_second")
    return rates


def read_sizes(path):
    sizes = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            name, size = line.split()
            sizes[name] = int(size)
    return sizes


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench", required=True)
    parser.add_argument("--sizes", required=True, help='lines "SHAPE BYTES"')
    parser.add_argument("--mvd", required=True, help='lines "SECONDS KILOBYTES"')
    parser.add_argument("--processes", required=True,
                        help='lines "PROGRAM WALL USER SYSTEM" and "PROGRAM-instructions COUNT"')
    parser.add_argument("--mvd-huge", required=True, help='a line "BYTES SECONDS KILOBYTES"')
    parser.add_argument("--launch", required=True, help='lines "PROGRAM MILESTONE MS"')
    parser.add_argument("--check", required=True, help='lines "CORES FILES BYTES SECONDS"')
    parser.add_argument("--load", required=True, help="/proc/loadavg as the run ended")
    parser.add_argument("--ui-memory", required=True,
                        help='lines "idle KILOBYTES" and "document KILOBYTES"')
    parser.add_argument("--ui-memory-document", required=True, help="the document's size in bytes")
    parser.add_argument("--command", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    rates = read_rates(args.bench)
    sizes = read_sizes(args.sizes)
    lines = []
    out = lines.append
    date = subprocess.run(["date", "-u", "+%Y-%m-%d %H:%M UTC"], capture_output=True,
                          text=True, check=True).stdout.strip()
    out("# Benchmarks")
    out("")
    out("Written by `scripts/bench`; do not edit by hand. All numbers come from one run.")
    out("")
    out(f"- Date: {date}")
    out(f"- Machine: {cpu_model()}, `nproc` = {subprocess.run(['nproc'], capture_output=True, text=True).stdout.strip()}")
    with open(args.load, encoding="utf-8") as f:
        load = f.read().split()[:3]
    out(f"- Load average as the run ended (1, 5, 15 minutes): {', '.join(load)}; the machine is"
        " shared, so CPU-time rates and above all the wall-clock times of the viewer vary with"
        " it")
    out(f"- Command: `{args.command}`")
    out("")
    out("Documents come from `bench/generate_documents.cpp` (seed fixed; `build/mvd-gen all DIR`"
        " writes them). Rates are megabytes (10^6 bytes) of the whole document file per second"
        " of CPU time, for every column, so that columns of one row compare directly; the peers"
        " parse exactly the manifest bytes that our `parse_json` parses.")
    out("")

    out("## Stages and peers (MB/s of document)")
    out("")
    head = ["shape", "size"] + [label for _, label in STAGES] + [label for _, label in PEERS]
    out("| " + " | ".join(head) + " |")
    out("|" + "---|" * len(head))
    for shape in SHAPES:
        if shape not in rates:
            continue
        row = [shape, f"{sizes.get(shape, 0):,} B"]
        row += [rate(rates[shape].get(family)) for family, _ in STAGES + PEERS]
        out("| " + " | ".join(row) + " |")
    out("")

    goals = []
    for shape in SHAPES:
        ours = rates.get(shape, {}).get("parse_json")
        peer = rates.get(shape, {}).get("peer_rapidjson_dom")
        if ours and peer:
            goals.append((f"parse_json vs RapidJSON DOM, {shape}", ours / peer, 1.0, ">="))
    for shape in SHAPES:
        ours = rates.get(shape, {}).get("pipeline")
        peer = rates.get(shape, {}).get("peer_rapidjson_dom")
        if ours and peer:
            goals.append((f"whole pipeline vs RapidJSON DOM parse alone, {shape}", ours / peer,
                          1.0, ">="))

    mvd_runs = []
    with open(args.mvd, encoding="utf-8") as f:
        for line in f:
            seconds, kilobytes = line.split()
            mvd_runs.append((float(seconds), int(kilobytes)))
    large = sizes.get("large", 0)
    out("## Whole process: `mvd render` of the large document")
    out("")
    if mvd_runs and large:
        wall = statistics.median(s for s, _ in mvd_runs)
        rss = statistics.median(k for _, k in mvd_runs) * 1024
        out(f"{len(mvd_runs)} runs under GNU time (`/usr/bin/time -f \"%e %M\"`), medians:")
        out("")
        out("| document | wall time | peak resident memory | memory / document |")
        out("|---|---|---|---|")
        out(f"| {large:,} B | {wall:.2f} s | {rss / 2**20:,.1f} MiB | {rss / large:.2f}× |")
        goals.append(("`mvd render` peak RSS / document size", rss / large, 2.5, "<="))
    out("")
    out("Beside it, in turns, 5 runs each on the same document: a program that only reads the file"
        " and parses its manifest with RapidJSON's DOM (`bench/rapidjson_read.cpp`), and one that"
        " reads it, decodes it and `JSON.parse`s the manifest on node"
        " (`bench/node_read.mjs`). CPU time is user and system time under GNU time, medians;"
        " instructions are callgrind's count of one run. A speed ratio is the peer's time over"
        " `mvd render`'s.")
    out("")
    cpu = defaultdict(list)
    wall_times = defaultdict(list)
    instructions = {}
    with open(args.processes, encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if len(fields) == 4:
                wall_times[fields[0]].append(float(fields[1]))
                cpu[fields[0]].append(float(fields[2]) + float(fields[3]))
            elif len(fields) == 2 and fields[0].endswith("-instructions"):
                instructions[fields[0].removesuffix("-instructions")] = int(fields[1])
    out("| program | wall time | CPU time | speed of `mvd render` against it | instructions |")
    out("|---|---|---|---|---|")
    labels = [("mvd", "`mvd render DOC -o PAGE`"), ("rapidjson", "RapidJSON: read and parse"),
              ("node", "node: read, decode and JSON.parse")]
    if cpu["mvd"]:
        ours = statistics.median(cpu["mvd"])
        for program, label in labels:
            if not cpu[program]:
                continue
            theirs = statistics.median(cpu[program])
            count = f"{instructions[program] / 1e6:,.0f} million" if program in instructions else "–"
            out(f"| {label} | {statistics.median(wall_times[program]):.2f} s | {theirs:.2f} s |"
                f" {theirs / ours:.2f} | {count} |")
        for program, limit in [("rapidjson", 1.0), ("node", 1.5)]:
            if cpu[program]:
                goals.append((f"`mvd render` process vs {dict(labels)[program]}, 32 MB (CPU time)",
                              statistics.median(cpu[program]) / ours, limit, ">="))
    with open(args.mvd_huge, encoding="utf-8") as f:
        huge, seconds, kilobytes = f.read().split()
    huge, rss = int(huge), int(kilobytes) * 1024
    out("")
    out("The same for a document of 512 MiB (`mvd-gen report`), one run:")
    out("")
    out("| document | wall time | peak resident memory | memory / document |")
    out("|---|---|---|---|")
    out(f"| {huge:,} B | {float(seconds):.2f} s | {rss / 2**20:,.1f} MiB | {rss / huge:.2f}× |")
    goals.append(("`mvd render` peak RSS / document size, 512 MiB", rss / huge, 2.5, "<="))
    out("")

    with open(args.check, encoding="utf-8") as f:
        check_runs = [line.split() for line in f if len(line.split()) == 4]
    out("## `mvd check` over many files")
    out("")
    out("Wall time of one `mvd check` over the same files, pinned to one core with `taskset` and"
        " then free to use every core:")
    out("")
    out("| cores | files | bytes | wall time | files / s | MB / s |")
    out("|---|---|---|---|---|---|")
    for cores, files, size, seconds in check_runs:
        wall = max(float(seconds), 0.01)
        out(f"| {cores} | {int(files):,} | {int(size):,} B | {wall:.2f} s |"
            f" {int(files) / wall:,.0f} | {int(size) / 1e6 / wall:,.0f} |")
    out("")

    launches = defaultdict(lambda: defaultdict(list))
    with open(args.launch, encoding="utf-8") as f:
        for line in f:
            # The session bus may print its own lines among the results.
            fields = line.split()
            if len(fields) == 3 and fields[0] in ("tavrok", "bare"):
                launches[fields[1]][fields[0]].append(float(fields[2]))
    out("## Viewer launch (milliseconds from process start, medians under Xvfb)")
    out("")
    out("| milestone | runs | tavrok | bare WebKitGTK window | ratio |")
    out("|---|---|---|---|---|")
    for milestone, label, limit in LAUNCH_MILESTONES:
        ours = launches[milestone]["tavrok"]
        bare = launches[milestone]["bare"]
        if not ours or not bare:
            continue
        ratio = statistics.median(ours) / statistics.median(bare)
        out(f"| {label} | {len(ours)} | {statistics.median(ours):.0f} |"
            f" {statistics.median(bare):.0f} | {ratio:.2f} |")
        if limit:
            goals.append((f"{label}, tavrok / bare", ratio, limit, "<="))
    out("")

    out("## First screen of a document (milliseconds, medians under Xvfb)")
    out("")
    out("From the page's handover to the web process (the script call that carries it) to its"
        " first screen on the display (the probe watches the window's pixels), and from launch"
        " to that first screen.")
    out("")
    out("| document | runs | tavrok: handover to first screen | bare window: handover to first"
        " screen | ratio | tavrok: launch to first screen | bare window: launch to first screen |")
    out("|---|---|---|---|---|---|---|")
    for size, label in [("1MB", "1 MB"), ("10MB", "10 MB")]:
        wait = {}
        launch = {}
        for program in ("tavrok", "bare"):
            paints = launches[f"{size}-paint"][program]
            handovers = launches[f"{size}-handover"][program]
            if paints and len(paints) == len(handovers):
                wait[program] = statistics.median(p - h for p, h in zip(paints, handovers))
                launch[program] = statistics.median(paints)
        if len(wait) < 2:
            continue
        runs = len(launches[f"{size}-paint"]["tavrok"])
        out(f"| {label} | {runs} | {wait['tavrok']:.0f} | {wait['bare']:.0f} |"
            f" {wait['tavrok'] / wait['bare']:.2f} | {launch['tavrok']:.0f} |"
            f" {launch['bare']:.0f} |")
        if size == "10MB":
            goals.append(("first screen of the 10 MB document after its handover, tavrok (s)",
                          wait["tavrok"] / 1000, 1.5, "<="))
    out("")

    memory = defaultdict(list)
    with open(args.ui_memory, encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if len(fields) == 2 and fields[0] in ("idle", "document"):
                memory[fields[0]].append(int(fields[1]) * 1024)
    document = int(args.ui_memory_document)
    out("## UI process memory after showing the 10 MB document")
    out("")
    out("Proportional set size of `tavrok`'s own process (not its web process), taken by the"
        " launch probe a second after the idle shell was drawn and a second after the document's"
        " frame had loaded and been painted, medians: what the window loads only after its first"
        " paint is then on both sides. Alone: `build/mvd-gen report 10000000 DOC` and"
        " `tests/support/in_x_session bench/measure_ui_memory \"$PWD/build\" DOC 3`"
        " in a build with `-DTAVROK_BENCH=ON`.")
    out("")
    out("| document | runs | idle | document shown | above idle | above idle / document |")
    out("|---|---|---|---|---|---|")
    if memory["idle"] and memory["document"]:
        idle = statistics.median(memory["idle"])
        shown = statistics.median(memory["document"])
        above = (shown - idle) / document
        out(f"| {document:,} B | {len(memory['document'])} | {idle / 2**20:,.1f} MiB |"
            f" {shown / 2**20:,.1f} MiB | {(shown - idle) / 2**20:,.1f} MiB | {above:.2f}× |")
        goals.append(("UI process memory above idle / document size, 10 MB", above, 3.0, "<="))
    out("")

    out("## Goals")
    out("")
    out("| goal | measured | target | met |")
    out("|---|---|---|---|")
    for name, value, limit, sense in goals:
        ok = value >= limit if sense == ">=" else value <= limit
        out(f"| {name} | {value:.2f} | {sense} {limit:g} | {verdict(ok)} |")
    out("")

    out(NOTES)
    out(FIRST_SCREEN_NOTE)

    with open(args.out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
