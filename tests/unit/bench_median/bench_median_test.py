#!/usr/bin/env python3
"""Runs bench-median on small stand-in benchmark programs and checks its table and exit status."""
import os
import subprocess
import sys
import tempfile

MEDIAN = sys.argv[1]

REPORT = ('{"context": {}, "benchmarks": [{"name": "BM_Open/0", "run_type": "iteration", "iterations": 21,'
          ' "real_time": %s, "cpu_time": 1.5, "time_unit": "ms", "ratio": %s}]}')

# (what the program prints on standard output, given the run number; expected status; lines the
# table must hold; lines it must not hold)
CASES = [
    ("report alone", lambda n: REPORT % (10 + n, 0.8 + n / 100), 0,
     ["BM_Open/0", "real_time", "11", "ratio", "0.81"], ["no readable report"]),
    ("summary after the report", lambda n: REPORT % (10 + n, 0.8 + n / 100) + "\n\nOpen to first frame\n  live ts 0.81\n",
     0, ["ratio", "0.81", "Open to first frame"], ["no readable report"]),
    ("a line before the report", lambda n: "warming up\n" + REPORT % (10 + n, 0.9), 0, ["0.9", "warming up"],
     ["no readable report"]),
    ("no report", lambda n: "crashed\n", 1, ["no readable report"], []),
    ("cut-off report", lambda n: REPORT[:40], 1, ["no readable report"], []),
]


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, output, status, wanted, unwanted in CASES:
            program = os.path.join(tmp, "bench_fake")
            counter = os.path.join(tmp, "runs")
            if os.path.exists(counter):
                os.remove(counter)
            outputs = [output(n) for n in range(3)]
            with open(program, "w") as f:
                f.write("#!/usr/bin/env python3\nimport os, sys\n"
                        f"outputs = {outputs!r}\n"
                        f"path = {counter!r}\n"
                        "n = int(open(path).read()) if os.path.exists(path) else 0\n"
                        "open(path, 'w').write(str(n + 1))\n"
                        "sys.stdout.write(outputs[n % len(outputs)])\n")
            os.chmod(program, 0o755)
            done = subprocess.run([sys.executable, MEDIAN, "3", program], capture_output=True, text=True)
            text = done.stdout + done.stderr
            problems = []
            if done.returncode != status:
                problems.append(f"status {done.returncode}, expected {status}")
            problems += [f"missing {w!r}" for w in wanted if w not in text]
            problems += [f"unexpected {u!r}" for u in unwanted if u in text]
            if problems:
                failures += 1
                print(f"FAIL {name}: {'; '.join(problems)}\n{text}")
            else:
                print(f"PASS {name}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
