#!/usr/bin/env python3
"""Closing line of the test command. Each argument is a test-results folder
holding CTest's ctest.junit and the XML that each GoogleTest executable wrote.
Every GoogleTest case counts as one test, every other CTest entry as one;
prints "N passed, N failed" and exits nonzero when anything failed."""
import os
import sys
import xml.etree.ElementTree as ET


def gtest_cases(path):
    """(name, failed) for each case that ran; None when there is no readable XML."""
    if not os.path.exists(path):
        return None
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError:
        return None
    return [(f"{c.get('classname')}.{c.get('name')}", c.find("failure") is not None)
            for c in root.iter("testcase")
            if c.get("result", "completed") != "skipped" and c.get("status") != "notrun"]


passed = failed = 0
failures = []
for results in sys.argv[1:]:
    junit = os.path.join(results, "ctest.junit")
    if not os.path.exists(junit):
        failed += 1
        failures.append(f"{results}: no test ran")
        continue
    for entry in ET.parse(junit).getroot().iter("testcase"):
        name = entry.get("name")
        entry_failed = entry.get("status") not in (None, "run") or entry.find("failure") is not None
        cases = gtest_cases(os.path.join(results, name + ".xml"))
        case_failures = 0
        for case, case_failed in cases or []:
            if case_failed:
                case_failures += 1
                failures.append(f"{name}: {case}")
            else:
                passed += 1
        failed += case_failures
        if entry_failed and not case_failures:
            # A crash, a hang or a failing exit besides the cases is one more failure.
            failed += 1
            failures.append(f"{name} (the executable failed)")
        elif cases is None and not entry_failed and name != "wine_warmup":
            passed += 1
for f in failures:
    print(f"FAILED {f}")
print(f"{passed} passed, {failed} failed")
sys.exit(1 if failed else 0)
