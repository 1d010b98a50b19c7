#!/usr/bin/env python3
"""What the test command's runs came to.

  test-summary.py RESULTS...       the closing line: each argument is a
                                   test-results folder holding CTest's
                                   ctest.junit and what every GoogleTest
                                   executable left there; prints the failures
                                   and "N passed, N failed", exits nonzero when
                                   anything failed.
  test-summary.py --one RESULTS NAME
                                   the verdict on one GoogleTest executable's
                                   run (tools/run-cases calls it): prints what
                                   went wrong, exits nonzero when anything did.

A GoogleTest executable run through tools/run-cases leaves NAME.cases (the
cases it listed before the run), NAME.xml (its result), NAME.log (its output)
and NAME.exit (its exit status). Each listed case counts once: passed, failed,
or failed for having no result, which is what an executable that ends early
or crashes leaves behind, whatever its exit status. Every other CTest entry
(scripts, fuzz targets) counts as one test."""
import os
import re
import sys
import xml.etree.ElementTree as ET

# A started case whose end GoogleTest never printed is the one it ended in.
RUN_LINE = re.compile(r"^\[ RUN      \] (\S+)")
END_LINE = re.compile(r"^\[ +(OK|FAILED|SKIPPED) +\] (\S+)")
# What Wine, the sanitizers and the C runtime print when a program dies.
CRASH_LINE = re.compile(r"Unhandled|page fault|exception|executable hung|AddressSanitizer|UndefinedBehaviorSanitizer|"
                        r"runtime error|stack overflow|Segmentation fault|terminate called|abnormal program")
CRASH_LINES_SHOWN = 4


def read_text(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return None


def listed_cases(path):
    """Full names of the cases in a --gtest_list_tests listing, disabled ones
    left out; None when there is no listing."""
    text = read_text(path)
    if text is None:
        return None
    cases, suite = [], None
    for line in text.splitlines():
        entry = line.split("  #", 1)[0].rstrip()  # "  # GetParam() = ..." follows parameterised names
        if not entry:
            continue
        if not entry.startswith(" "):
            suite = entry[:-1] if entry.endswith(".") else None
        elif suite is not None:
            case = entry.strip()
            if not suite.startswith("DISABLED_") and "/DISABLED_" not in suite \
                    and not case.startswith("DISABLED_"):
                cases.append(f"{suite}.{case}")
    return cases


def case_results(path):
    """{case: "passed" | "failed" | "skipped" | "notrun"} from a GoogleTest XML
    result; None when there is no readable result."""
    if not os.path.exists(path):
        return None
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError:
        return None
    results = {}
    for c in root.iter("testcase"):
        name = f"{c.get('classname')}.{c.get('name')}"
        if c.get("status") == "notrun" or c.get("result") == "suppressed":
            results[name] = "notrun"
        elif c.find("failure") is not None:
            results[name] = "failed"
        elif c.get("result") == "skipped" or c.find("skipped") is not None:
            results[name] = "skipped"
        else:
            results[name] = "passed"
    return results


def logged_outcomes(log):
    """What the output of a run shows: ({case: "passed" | "failed" | "skipped"}
    for each case whose end GoogleTest printed, the case that started and
    never ended or None, the crash lines)."""
    outcomes, open_case, crash = {}, None, []
    for line in (log or "").splitlines():
        m = RUN_LINE.match(line)
        if m:
            open_case = m.group(1)
            continue
        m = END_LINE.match(line)
        if m:
            outcomes[m.group(2)] = {"OK": "passed", "FAILED": "failed", "SKIPPED": "skipped"}[m.group(1)]
            if m.group(2) == open_case:
                open_case = None
        elif CRASH_LINE.search(line) and len(crash) < CRASH_LINES_SHOWN:
            crash.append(line.strip())
    return outcomes, open_case, crash


def executable_report(results, name):
    """(passed, failed, problems) of one GoogleTest executable's run; None
    when it left no listing of its cases (then it is no GoogleTest run)."""
    base = os.path.join(results, name)
    listed = listed_cases(base + ".cases")
    ran = case_results(base + ".xml")
    if listed is None:
        if ran is None:
            return None
        listed = []
    logged, open_case, crash = logged_outcomes(read_text(base + ".log"))
    # Without a result file, the cases whose end the output shows still count.
    outcomes = ran if ran is not None else logged
    passed = failed = 0
    problems = []
    missing = []
    expected = set(listed)
    for case in listed + [c for c in outcomes if c not in expected]:
        outcome = outcomes.get(case, "notrun")
        if outcome == "passed":
            passed += 1
        elif outcome == "failed":
            failed += 1
            problems.append(f"{name}: {case}")
        elif outcome == "notrun" and case in expected:
            missing.append(case)
    if not listed and not outcomes:
        failed += 1
        problems.append(f"{name}: listed no cases (see {base}.cases)")
    if missing or (listed and ran is None):
        failed += len(missing) or 1
        status = (read_text(base + ".exit") or "").strip()
        what = "left no result" if ran is None else "left a result without them"
        problems.append(f"{name}: ended early" + (f" in {open_case}" if open_case else "")
                        + (f" with exit status {status}" if status else "")
                        + f" and {what}: {len(missing)} of {len(listed)} cases never finished")
        problems.extend(f"{name}:   {line}" for line in crash)
    return passed, failed, problems


def summarise(folders):
    passed = failed = 0
    failures = []
    for results in folders:
        junit = os.path.join(results, "ctest.junit")
        if not os.path.exists(junit):
            failed += 1
            failures.append(f"{results}: no test ran")
            continue
        for entry in ET.parse(junit).getroot().iter("testcase"):
            name = entry.get("name")
            entry_failed = entry.get("status") not in (None, "run") or entry.find("failure") is not None
            report = executable_report(results, name)
            if report is None:
                # A script or a fuzz target: one test, passed or failed as a whole.
                if name == "wine_warmup" and not entry_failed:
                    continue
                if entry_failed:
                    failed += 1
                    failures.append(f"{name} (the executable failed)")
                else:
                    passed += 1
                continue
            case_passed, case_failed, problems = report
            passed += case_passed
            failed += case_failed
            failures.extend(problems)
            if entry_failed and not case_failed:
                # A hang or a failing exit after every case passed is one more failure.
                failed += 1
                failures.append(f"{name} (the executable failed after its cases)")
    for f in failures:
        print(f"FAILED {f}")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


def check_one(results, name):
    report = executable_report(results, name)
    if report is None:
        print(f"tarvo: {name} left neither a listing of its cases nor a result")
        return 1
    _, failed, problems = report
    for p in problems:
        print(f"tarvo: FAILED {p}")
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "--one":
        sys.exit(check_one(sys.argv[2], sys.argv[3]))
    sys.exit(summarise(sys.argv[1:]))
