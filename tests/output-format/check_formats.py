#!/usr/bin/env python3
"""Checks the machine-readable output of every golden case.

  check_formats.py match <jsonl out dir> <sarif out dir>
      Each JSON Lines output is valid UTF-8 and valid JSON, one object a line,
      ending with the summary; its findings are the text output's findings in
      the same order and layout (severity, line number, message); its counts, verdict and
      exit status are those of the text run; the SARIF log of the same case
      holds the same results.

  check_formats.py schema <schema file> <sarif out dir>
      Each SARIF log validates against the SARIF 2.1.0 JSON schema. Exits 77
      (skipped) when the validator or the schema is missing, unless CI is set.
"""
import json
import os
import re
import sys

SKIP = 77
FINDING = re.compile(r"^(PROGRAM BUG|ERROR|WARNING|CAUTION|NOTE)(?: \(line +(\d+)\))? -(?: (.*))?$",
                     re.S)
LEVELS = {"PROGRAM BUG": "error", "ERROR": "error", "WARNING": "warning", "CAUTION": "warning",
          "NOTE": "note"}


def as_json_text(raw):
    """The text as the JSON output carries it: valid UTF-8 as it is, any other
    byte as the character with that byte's value."""
    text = raw.decode("utf-8", "surrogateescape")
    return "".join(chr(ord(c) - 0xDC00) if 0xDC80 <= ord(c) <= 0xDCFF else c for c in text)


def text_summary(raw):
    """The counts and verdict of a text output, and its number of findings."""
    counts, verdict, findings = {}, None, 0
    for line in raw.split(b"\n"):
        if FINDING.match(as_json_text(line)):
            findings += 1
        for name, key in ((b"Bugs    : ", "bugs"), (b"Errors  : ", "errors"),
                          (b"Warnings: ", "warnings"), (b"Cautions: ", "cautions")):
            if line.startswith(name):
                counts[key] = int(line[len(name):])
        if line.startswith(b"File Passed") or line.startswith(b"File Failed"):
            verdict = line[5:11].decode()
    return counts, verdict, findings


def check_in_text(text, findings):
    """Each finding appears in the text output, in order, in its one-line or
    two-line layout (the IBIS 1.x checker indents by six, the others by four)."""
    at = 0
    for severity, line, message in findings:
        prefix = severity + (f" (line {line:4d})" if line is not None else "") + " -"
        forms = [f"{prefix} {message}\n", f"{prefix}\n    {message}\n", f"{prefix}\n      {message}\n"]
        places = [p for p in (text.find(form, at) for form in forms) if p >= 0 and
                  (p == 0 or text[p - 1] == "\n")]
        assert places, f"not in the text output after offset {at}: {prefix} {message!r}"
        at = min(places) + 1


def read_jsonl(path):
    raw = open(path, "rb").read()
    raw.decode("utf-8")  # strict: never invalid UTF-8
    assert raw.endswith(b"\n"), "output does not end with a line end"
    objects = [json.loads(line) for line in raw.decode().split("\n")[:-1]]
    assert objects and objects[-1]["kind"] == "summary", "the last object is not the summary"
    for obj in objects[:-1]:
        assert obj["kind"] in ("finding", "usage"), f"unexpected object {obj}"
    return objects


def check_case(jsonl_dir, sarif_dir, n):
    case_dir = open(os.path.join(jsonl_dir, f"{n}.case")).read().strip()
    text = open(os.path.join(case_dir, "expected"), "rb").read()
    status = int(open(os.path.join(case_dir, "status")).read())
    objects = read_jsonl(os.path.join(jsonl_dir, f"{n}.out"))
    summary = objects[-1]
    assert int(open(os.path.join(jsonl_dir, f"{n}.status")).read()) == status, "exit status"
    assert summary["exitStatus"] == status, "exitStatus in the summary"

    counts, verdict, finding_lines = text_summary(text)
    found = [(o["severity"], o["line"], o["message"]) for o in objects if o["kind"] == "finding"]
    assert len(found) == finding_lines, f"{len(found)} findings, the text shows {finding_lines}"
    check_in_text(as_json_text(text), found)
    if verdict is not None:
        assert summary["verdict"] == verdict, "verdict"
        for key in ("bugs", "errors", "warnings", "cautions"):
            assert summary[key] == counts.get(key, 0), f"{key} count"
    usage = [o for o in objects if o["kind"] == "usage"]
    assert bool(usage) == ("Usage:" in as_json_text(text)), "usage object"

    raw = open(os.path.join(sarif_dir, f"{n}.out"), "rb").read()
    log = json.loads(raw.decode("utf-8"))
    run = log["runs"][0]
    results = [(r["properties"]["severity"], r["level"], r["message"]["text"]) for r in run["results"]]
    assert results == [(s, LEVELS[s], m) for s, _, m in found], "SARIF results differ"
    rules = run["tool"]["driver"]["rules"]
    for r in run["results"]:
        assert rules[r["ruleIndex"]]["id"] == r["ruleId"], "rule index"
    assert run["invocations"][0]["exitCode"] == status, "SARIF exit code"


def match(jsonl_dir, sarif_dir):
    cases = sorted(int(f[:-4]) for f in os.listdir(jsonl_dir) if f.endswith(".out"))
    failed = 0
    for n in cases:
        try:
            check_case(jsonl_dir, sarif_dir, n)
        except (AssertionError, ValueError, KeyError, IndexError) as error:
            case_dir = open(os.path.join(jsonl_dir, f"{n}.case")).read().strip()
            print(f"FAIL {case_dir}: {error}")
            failed += 1
    print(f"{len(cases) - failed} passed, {failed} failed")
    return 1 if failed or not cases else 0


def schema(schema_path, sarif_dir):
    unavailable = 1 if os.environ.get("CI") else SKIP
    try:
        import jsonschema
    except ImportError:
        print("python3-jsonschema is not installed: skipped")
        return unavailable
    if not os.path.isfile(schema_path):
        print(f"SARIF schema not found at {schema_path} (.ci/run fetches it): skipped")
        return unavailable
    validator = jsonschema.Draft4Validator(json.load(open(schema_path)))
    # A log the schema must refuse, so that a validator that accepts anything fails here.
    broken = {"version": "2.1.0", "runs": [{"tool": {"driver": {"name": "x"}},
                                            "results": [{"level": "fatal", "message": {}}]}]}
    if validator.is_valid(broken):
        print("the validator accepted a log with an unknown level")
        return 1
    logs = sorted(f for f in os.listdir(sarif_dir) if f.endswith(".out"))
    failed = 0
    for name in logs:
        log = json.load(open(os.path.join(sarif_dir, name), encoding="utf-8"))
        errors = list(validator.iter_errors(log))
        if errors:
            case_dir = open(os.path.join(sarif_dir, name[:-4] + ".case")).read().strip()
            print(f"FAIL {case_dir}: {errors[0].message} at {list(errors[0].absolute_path)}")
            failed += 1
    print(f"{len(logs) - failed} passed, {failed} failed")
    return 1 if failed or not logs else 0


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "match":
        sys.exit(match(sys.argv[2], sys.argv[3]))
    if len(sys.argv) == 4 and sys.argv[1] == "schema":
        sys.exit(schema(sys.argv[2], sys.argv[3]))
    sys.exit(__doc__)
