#!/usr/bin/env python3
"""The whole M3U path, side by side with a peer parser, in one run.

Runs `tavrel-cli m3u FILE --summary` and a small node script that reads the same file and calls
the npm package iptv-playlist-parser, as fresh processes, alternately, several times per playlist.
Prints the median wall time and peak resident memory of each with their spread (min-max), and
the ratio of the medians. The npm package is installed into a scratch folder of the build, never
into the project.

Usage: side_by_side.py --build BUILD_DIR --data DATA_DIR [--runs N] [--playlists a.m3u,b.m3u]
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import time

PEER_PACKAGE = "iptv-playlist-parser@0.15.2"
PEER_SCRIPT = """\
const fs = require('fs');
const parser = require('iptv-playlist-parser');
const result = parser.parse(fs.readFileSync(process.argv[2], 'utf8'));
process.stdout.write(JSON.stringify({ items: result.items.length }) + '\\n');
"""
# Figures the project holds itself to (benchmarks report them; tests never time anything).
RATIO_TARGET = {"playlist-100k.m3u": 8.0}
PEAK_TARGET_MIB = {"playlist-500k.m3u": 400}


def install_peer(folder):
    """The peer parser and its runner script; None (with a message) when npm cannot install it."""
    script = os.path.join(folder, "parse.js")
    if not os.path.isdir(os.path.join(folder, "node_modules", "iptv-playlist-parser")):
        if not shutil.which("npm") or not shutil.which("node"):
            print("node/npm not found: the side-by-side figures are skipped", file=sys.stderr)
            return None
        os.makedirs(folder, exist_ok=True)
        done = subprocess.run(["npm", "install", "--prefix", folder, "--no-audit", "--no-fund", "--silent",
                               PEER_PACKAGE], stdout=subprocess.DEVNULL)
        if done.returncode != 0:
            print("npm could not install %s" % PEER_PACKAGE, file=sys.stderr)
            return None
    with open(script, "w") as out:
        out.write(PEER_SCRIPT)
    return script


CPU_SECONDS = {}


def run(command):
    """Wall seconds, peak RSS in MiB and stdout of one fresh process; its CPU seconds (user and
    system, all threads) are noted in CPU_SECONDS under the program's name."""
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    output = child.stdout.read()
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise RuntimeError("%s exited with %d" % (" ".join(command), child.returncode))
    CPU_SECONDS.setdefault(os.path.basename(command[0]), []).append(usage.ru_utime + usage.ru_stime)
    return wall, usage.ru_maxrss / 1024.0, output


def spread(values, fmt):
    return "%s (%s-%s)" % (fmt % statistics.median(values), fmt % min(values), fmt % max(values))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--playlists", default="playlist-100k.m3u,playlist-500k.m3u")
    args = parser.parse_args()

    cli = os.path.join(args.build, "tools", "cli", "tavrel-cli")
    if not os.access(cli, os.X_OK):
        print("%s not built" % cli, file=sys.stderr)
        return 1
    peer = install_peer(os.path.join(os.path.abspath(args.build), "bench-npm"))
    failed = False
    print("M3U whole process, %d fresh processes each, alternating; median (min-max)" % args.runs)
    for name in args.playlists.split(","):
        path = os.path.join(args.data, name)
        if not os.path.isfile(path):
            print("%s: missing, skipped" % path, file=sys.stderr)
            failed = True
            continue
        ours = {"wall": [], "peak": []}
        theirs = {"wall": [], "peak": []}
        for _ in range(args.runs):
            wall, peak, output = run([cli, "m3u", path, "--summary"])
            summary = json.loads(output)
            if not summary.get("movies") and not summary.get("channels"):
                raise RuntimeError("tavrel-cli found nothing in %s" % path)
            ours["wall"].append(wall)
            ours["peak"].append(peak)
            if peer:
                wall, peak, output = run(["node", peer, path])
                if not json.loads(output).get("items"):
                    raise RuntimeError("the peer parser found nothing in %s" % path)
                theirs["wall"].append(wall)
                theirs["peak"].append(peak)
        print("%s   (load average %.1f)" % (name, os.getloadavg()[0]))
        print("  tavrel-cli m3u --summary   %s s   peak %s MiB" %
              (spread(ours["wall"], "%.3f"), spread(ours["peak"], "%.0f")))
        if peer:
            print("  node iptv-playlist-parser  %s s   peak %s MiB" %
                  (spread(theirs["wall"], "%.3f"), spread(theirs["peak"], "%.0f")))
            ratio = statistics.median(theirs["wall"]) / statistics.median(ours["wall"])
            pairs = [t / o for t, o in zip(theirs["wall"], ours["wall"])]
            line = "  ratio (peer / tavrel)      %.1fx (pairs %.1f-%.1f)" % (ratio, min(pairs), max(pairs))
            if name in RATIO_TARGET:
                met = ratio >= RATIO_TARGET[name]
                failed = failed or not met
                line += "   target >= %.0fx: %s" % (RATIO_TARGET[name], "met" if met else "MISSED")
            print(line)
            # On a busy machine the wall clock also counts time spent waiting for a core; the CPU
            # time of each process (all its threads) is the work itself.
            ours_cpu = CPU_SECONDS.get("tavrel-cli", [])[-args.runs:]
            theirs_cpu = CPU_SECONDS.get("node", [])[-args.runs:]
            if ours_cpu and theirs_cpu:
                print("  CPU time: tavrel-cli %s s, node %s s, ratio %.1fx" %
                      (spread(ours_cpu, "%.3f"), spread(theirs_cpu, "%.3f"),
                       statistics.median(theirs_cpu) / statistics.median(ours_cpu)))
        if name in PEAK_TARGET_MIB:
            peak = statistics.median(ours["peak"])
            met = peak < PEAK_TARGET_MIB[name]
            failed = failed or not met
            print("  peak target < %d MiB: %s" % (PEAK_TARGET_MIB[name], "met" if met else "MISSED"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
