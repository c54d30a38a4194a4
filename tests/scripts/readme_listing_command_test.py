#!/usr/bin/env python3
"""The README's command that lists the `.quillmarsh` folders of approved repositories, run
as written there (taken from README.md) against home folders holding damaged files: every
readable project is listed, a file it cannot read is named on standard error, and a record
it cannot use is passed over; it never stops with a traceback.

    readme_listing_command_test.py README.md
"""
import json
import os
import pathlib
import subprocess
import sys
import tempfile

START = "    python3 - <<'EOF'"
END = "    EOF"


def listing_command(readme: pathlib.Path) -> str:
    lines = readme.read_text(encoding="utf-8").splitlines()
    first = lines.index(START)
    last = lines.index(END, first)
    return "\n".join(line[4:] for line in lines[first:last + 1]) + "\n"


def run_case(command: str, case: dict) -> list:
    """The faults of one case, as sentences; none when it holds."""
    with tempfile.TemporaryDirectory(prefix="readme-listing-") as home:
        data = pathlib.Path(home, ".quillmarsh")
        data.mkdir()
        projects = pathlib.Path(home, "projects")
        for name in case.get("repos", []):
            (projects / name / ".quillmarsh").mkdir(parents=True)
        for name, content in case["files"].items():
            text = content if isinstance(content, str) else json.dumps(content)
            (data / name).write_text(text.replace("$P", str(projects)), encoding="utf-8")
        environment = {"HOME": home, "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8"}
        result = subprocess.run(["sh", "-c", command], env=environment, capture_output=True, text=True,
                                timeout=60)
        listed = result.stdout.splitlines()
        said = result.stderr.splitlines()
        expected = [f"{projects}/{name}/.quillmarsh" for name in case["listed"]]
        faults = []
        if result.returncode != 0:
            faults.append(f"exit status {result.returncode}")
        if listed != expected:
            faults.append(f"listed {listed}, expected {expected}")
        if said != case.get("said", []):
            faults.append(f"said {said}, expected {case.get('said', [])}")
        return faults


def record(path):
    return {"day": "2025-03-01", "projectPath": path, "seconds": 60}


# Each record with a projectPath of any other kind than a path: the app moves a daily file
# with such a record aside as unreadable, and the command reads those copies too.
ODD_PATHS = [["$P/a"], {"path": "$P/a"}, 7, None, True, "relative/a", ""]

CASES = [
    {
        "name": "records whose projectPath is not a path, in the daily file",
        "repos": ["a", "b"],
        "files": {"daily-project-activity.json": {"records": [record(p) for p in ODD_PATHS]
                                                  + [record("$P/b"), "not a record", {"day": "x"}]}},
        "listed": ["b"],
    },
    {
        "name": "the same in a copy kept aside as unreadable",
        "repos": ["a", "b", "c"],
        "files": {
            "daily-project-activity.json": {"records": [record("$P/c")]},
            "daily-project-activity.unreadable-2025-03-01T10-00-00Z.json":
                {"records": [record(p) for p in ODD_PATHS] + [record("$P/b")]},
        },
        "listed": ["b", "c"],
    },
    {
        "name": "approvals of every kind",
        "repos": ["a", "b", "c"],
        "files": {"repo-local-state-approvals.json": {"repoLocalStateByProjectPath": {
            "$P/a": "approved", "$P/b": "declined", "$P/c": ["approved"], "relative": "approved"}}},
        "listed": ["a"],
    },
    {
        "name": "files it cannot read, the others listed",
        "repos": ["a", "b"],
        "files": {
            "repo-local-state-approvals.json": "{\"repoLocalStateByProjectPath\": ",
            "repo-local-state-approvals.unreadable-1.json": {"repoLocalStateByProjectPath": {"$P/a": "approved"}},
            "daily-project-activity.json": "[" * 5000 + "]" * 5000,
            "daily-project-activity.unreadable-1.json": {"records": {"$P/b": 1}},
            "daily-project-activity.unreadable-2.json": {"records": [record("$P/b")]},
        },
        "listed": ["a", "b"],
        "said": [
            "skipped ~/.quillmarsh/repo-local-state-approvals.json: not JSON",
            "skipped ~/.quillmarsh/daily-project-activity.json: nested too deeply",
            "skipped ~/.quillmarsh/daily-project-activity.unreadable-1.json: not the expected shape",
        ],
    },
]


def main() -> int:
    command = listing_command(pathlib.Path(sys.argv[1]))
    failed = False
    for case in CASES:
        for fault in run_case(command, case):
            print(f"{case['name']}: {fault}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
