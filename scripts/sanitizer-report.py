#!/usr/bin/env python3
"""Says which tests of a CTest run failed and why, in a few lines each.

    sanitizer-report.py STAGE BUILD_DIR CTEST_LOG

For every failed test: its suite (the test program), its name, and the first
report line of a sanitizer or libFuzzer (or the first failure line of the
test), so a red CI run reads as "stage, suite, test, fault" without digging
through the log. The full output of each failed test is in CTEST_LOG.
"""
import json
import os
import re
import subprocess
import sys

RESULT = re.compile(r"^\s*\d+/\d+ Test\s+#\d+: (\S+) \.*\s*(\*{3}.*|Passed.*|Not Run.*)$")
REPORT = re.compile(
    r"(ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer|UndefinedBehaviorSanitizer)[^\n]*"
    r"|WARNING: ThreadSanitizer[^\n]*|runtime error:[^\n]*|SUMMARY: \w+Sanitizer[^\n]*"
    r"|Test unit written to[^\n]*|[^\n]*\.(cpp|h):\d+: Failure|Quillet died[^\n]*|replay: [^\n]*\(\d+ bytes\)$)")


def suites(build):
    """Test name -> the program it runs."""
    try:
        out = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, capture_output=True, text=True).stdout
        tests = json.loads(out).get("tests", [])
    except (OSError, ValueError):
        return {}
    names = {}
    for t in tests:
        command = t.get("command") or [""]
        program = os.path.basename(command[0])
        if program == "bash" and len(command) > 2:  # a fuzz target behind its runner
            program = os.path.basename(command[2])
        names[t.get("name", "")] = program
    return names


def outputs(log):
    """Failed test name -> the output CTest printed after its result line."""
    failed, current, lines = {}, None, []
    for line in open(log, errors="replace"):
        m = RESULT.match(line)
        if m:
            if current:
                failed[current] = lines
            bad = m.group(2).startswith("***") and not m.group(2).startswith("***Skipped")
            current = m.group(1) if bad else None
            lines = []
        elif current:
            lines.append(line.rstrip("\n"))
    if current:
        failed[current] = lines
    return failed


def main():
    stage, build, log = sys.argv[1:4]
    failed = outputs(log)
    if not failed:
        print("reliability: %s: every test passed" % stage)
        return
    programs = suites(build)
    print("reliability: %s: %d test(s) FAILED" % (stage, len(failed)))
    for name in sorted(failed, key=lambda n: (programs.get(n, ""), n)):
        print("  %-24s %s" % (programs.get(name, "?"), name))
        shown, last_input = 0, None
        for line in failed[name]:
            m = REPORT.search(line)
            if not m:
                continue
            text = m.group(0).strip()
            if text.startswith("replay: "):
                last_input = text
                continue
            if last_input:  # the corpus file a replay was on when it broke
                print("      input: " + last_input[len("replay: "):])
                last_input = None
            print("      " + text[:300])
            shown += 1
            if shown == 3:
                break
        if shown == 0:
            tail = [l for l in failed[name] if l.strip()][-2:]
            for l in tail:
                print("      " + l[:300])


if __name__ == "__main__":
    main()
