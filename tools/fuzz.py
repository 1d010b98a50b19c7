#!/usr/bin/env python3
"""The libFuzzer targets over their kept corpora.

  fuzz.py check RESULTS NAME EXE RUNS KEPT [SEEDS...]
      What the test command runs: every input of the kept corpus and of the
      seed folders, then RUNS runs of mutations from one fixed seed, so that
      every run of the test command tries the same inputs. New inputs go to a
      scratch folder that is removed afterwards; the kept corpus is only read.
      A crashing input is saved as RESULTS/NAME-crash-... and fails the test.

  fuzz.py long SECONDS MANIFEST
      What "./tarvo fuzz" runs: every target of the manifest (lines of name,
      executable, kept corpus, seed folders, separated by tabs), all at once,
      each for SECONDS, starting from its kept corpus and seeds. Inputs that
      reach code the kept corpus does not are merged into it; an input that
      crashes a target is added to it as well, so that the test command fails
      on it until the fault is mended. Exits nonzero when anything crashed.
"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

# Bounds for one input: a hang or a runaway allocation is a finding too.
LIMITS = ["-timeout=10", "-rss_limit_mb=2048"]
FIXED_SEED = "-seed=1"
# What libFuzzer names the inputs it saves for a crash, a leak, a hang or an
# exhausted memory limit.
FINDING_PREFIXES = ("crash-", "leak-", "timeout-", "oom-", "slow-unit-")


def existing(folders):
    return [f for f in folders if f and os.path.isdir(f)]


def check(results, name, exe, runs, kept, seeds):
    os.makedirs(results, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix=f"{name}-") as scratch:
        # The same runs every time: the corpus is read once (-reload=0), and
        # the addresses the sanitizers' comparison tracing feeds back into the
        # mutations stay the same without address-space randomisation.
        command = ["setarch", "-R", exe, FIXED_SEED, f"-runs={runs}", "-reload=0", *LIMITS,
                   f"-artifact_prefix={os.path.join(results, name)}-", scratch,
                   *existing([kept, *seeds])]
        status = subprocess.run(command, stdin=subprocess.DEVNULL).returncode
    if status != 0:
        print(f"tarvo: {name} failed on an input of its kept corpus or from seed 1 "
              f"(exit status {status}); the input is saved in {results}")
    return 1 if status else 0


def read_manifest(path):
    targets = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if len(fields) >= 3 and fields[0]:
                targets.append((fields[0], fields[1], fields[2], [s for s in fields[3:] if s]))
    return targets


def keep_findings(name, found_dir, kept):
    """Copies what crashed a target into its kept corpus; the names of the copies."""
    added = []
    for entry in sorted(os.listdir(found_dir)):
        if not entry.startswith(FINDING_PREFIXES):
            continue
        path = os.path.join(found_dir, entry)
        with open(path, "rb") as f:
            digest = hashlib.sha1(f.read()).hexdigest()
        kind = entry.split("-", 1)[0]
        target = os.path.join(kept, f"{kind}-{digest}")
        if not os.path.exists(target):
            shutil.copyfile(path, target)
            added.append(target)
    return added


def long_run(seconds, manifest):
    targets = read_manifest(manifest)
    if not targets:
        print(f"tarvo: no fuzz targets in {manifest}")
        return 1
    work = tempfile.mkdtemp(prefix="tarvo-fuzz-")
    running = []
    for name, exe, kept, seeds in targets:
        os.makedirs(kept, exist_ok=True)
        corpus = os.path.join(work, name, "corpus")
        found = os.path.join(work, name, "found")
        os.makedirs(corpus)
        os.makedirs(found)
        log = open(os.path.join(work, name, "log.txt"), "w")
        # Fork mode goes on fuzzing after a crash, for the whole time given.
        command = [exe, f"-max_total_time={seconds}", "-fork=1", "-ignore_crashes=1",
                   "-ignore_timeouts=1", "-ignore_ooms=1", *LIMITS,
                   f"-artifact_prefix={found}/", corpus, *existing([kept, *seeds])]
        running.append((name, exe, kept, corpus, found, log,
                        subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log,
                                         stderr=subprocess.STDOUT, cwd=os.path.join(work, name))))
    print(f"tarvo: fuzzing {len(running)} targets for {seconds} s each, all at once")
    crashed = False
    for name, exe, kept, corpus, found, log, process in running:
        process.wait()
        log.close()
        before = len(os.listdir(kept))
        # Only inputs that reach new code join the kept corpus.
        subprocess.run([exe, "-merge=1", *LIMITS, kept, corpus], stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       cwd=os.path.join(work, name))
        merged = len(os.listdir(kept)) - before
        findings = keep_findings(name, found, kept)
        print(f"tarvo: {name}: {merged} new inputs in {kept}")
        for path in findings:
            crashed = True
            print(f"tarvo: {name}: FAILED on {path} (now in its kept corpus)")
    if crashed:
        print(f"tarvo: the fuzzers' output is in {work}")
    else:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if crashed else 0


def main(argv):
    if len(argv) >= 6 and argv[0] == "check":
        return check(argv[1], argv[2], argv[3], argv[4], argv[5], argv[6:])
    if len(argv) == 3 and argv[0] == "long" and argv[1].isdigit() and int(argv[1]) > 0:
        return long_run(int(argv[1]), argv[2])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
