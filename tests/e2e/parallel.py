"""Runs the end-to-end tests found in this directory, several at a time: each test has its own
tmux server and directory, so they do not meet. Prints a line per test as it ends, then the
failures and a summary; exits non-zero when a test failed or none ran."""

import os
import sys
import threading
import time
import unittest
from concurrent.futures import ThreadPoolExecutor, as_completed


def flatten(suite):
    for item in suite:
        if isinstance(item, unittest.TestSuite):
            yield from flatten(item)
        else:
            yield item


def run_one(test):
    result = unittest.TestResult()
    started = time.time()
    # A suite of its own, so that class and module fixtures run around it.
    unittest.TestSuite([test])(result)
    return test, result, time.time() - started


def outcome(result):
    if result.errors:
        return "ERROR"
    if result.failures:
        return "FAIL"
    if result.skipped:
        return f"skipped {result.skipped[0][1]!r}"
    return "ok"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    tests = list(flatten(unittest.TestLoader().discover(here, pattern="test_*.py")))
    jobs = int(os.environ.get("E2E_JOBS", max(4, min(8, os.cpu_count() or 1))))
    print(f"{len(tests)} end-to-end tests, {jobs} at a time", flush=True)
    started = time.time()
    counts = {"ok": 0, "FAIL": 0, "ERROR": 0, "skipped": 0}
    problems = []
    lock = threading.Lock()
    with ThreadPoolExecutor(jobs) as pool:
        for future in as_completed([pool.submit(run_one, test) for test in tests]):
            test, result, took = future.result()
            said = outcome(result)
            with lock:
                counts[said.split()[0]] += 1
                problems += [("ERROR", t, trace) for t, trace in result.errors]
                problems += [("FAIL", t, trace) for t, trace in result.failures]
                print(f"{test.id()} ... {said} ({took:.1f}s)", flush=True)
    for kind, test, trace in problems:
        print("=" * 70)
        print(f"{kind}: {test}")
        print("-" * 70)
        print(trace)
    failed = counts["FAIL"] + counts["ERROR"]
    print("-" * 70)
    print(f"Ran {len(tests)} tests in {time.time() - started:.1f}s")
    print(f"{counts['ok']} passed, {failed} failed, {counts['skipped']} skipped")
    return 1 if failed or counts["ok"] == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
