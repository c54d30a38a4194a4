"""The focus history the scripts/bench-* scripts give the application: closed spans as the
application stores them, written with Python's own sqlite3."""
import json, os, shutil, sqlite3, time, uuid

# As src/history/focus_history_database.cpp stores them.
REFERENCE = 978307200  # 2001-01-01, the epoch of the spans' own time stamps

def write_history(history, count):
    """Replaces the focus history database at `history` with `count` closed spans."""
    for suffix in ("", "-wal", "-shm"):
        try:
            os.remove(history + suffix)
        except FileNotFoundError:
            pass
    db = sqlite3.connect(history)
    db.execute("PRAGMA journal_mode=WAL")
    db.execute("""CREATE TABLE IF NOT EXISTS focus_spans (
        id TEXT PRIMARY KEY NOT NULL, started_at REAL NOT NULL, ended_at REAL, project_id TEXT,
        project_path TEXT, focus_source TEXT NOT NULL, focus_identifier TEXT, span_json TEXT NOT NULL,
        updated_at REAL NOT NULL)""")
    for index in ("CREATE INDEX IF NOT EXISTS idx_focus_spans_started_at ON focus_spans(started_at DESC)",
                  "CREATE INDEX IF NOT EXISTS idx_focus_spans_project_time ON focus_spans(project_id, project_path, started_at DESC)",
                  "CREATE INDEX IF NOT EXISTS idx_focus_spans_source_time ON focus_spans(focus_source, started_at DESC)",
                  "CREATE INDEX IF NOT EXISTS idx_focus_spans_row_stamps ON focus_spans(started_at, id, updated_at)"):
        db.execute(index)
    # Ten-minute spans over 40 projects ending now, each with a few tool calls, changed
    # files, a commit, a process and a goal (as bench/history_bench_data.h builds them).
    now = time.time()
    span_seconds = 600
    first = now - count * span_seconds
    rows = []
    for serial in range(count):
        start = first + serial * span_seconds
        ref = start - REFERENCE
        path = f"/home/dev/work/project-{serial % 40}"
        snapshot = {
            "focusSource": "codex" if serial % 11 == 0 else "tmux",
            "toolCallCount": 3, "agentTodoCount": 1, "gitStatusCount": 2,
            "focusIdentifier": f"%{serial % 7}", "focusTitle": f"dev:{serial % 7}.0",
            "projectPath": path, "paneID": f"%{serial % 7}", "sessionName": "dev",
            "windowIndex": str(serial % 7), "paneIndex": "0", "currentPath": path, "currentCommand": "claude",
            "recentToolNames": ["Edit", "Bash", "Read"],
            "openTodoTitles": [f"Write the parser tests {serial // 400}"],
            "changedGitFiles": ["src/parser.cpp", "src/parser.h"],
            "toolActivities": [{"id": f"claudeCode|6f1c2a|toolu_{serial * 10 + i}", "timestamp": ref + i,
                                "toolName": "Edit", "detail": "src/parser.cpp: replace the token loop\nand the lexer",
                                "status": "succeeded"} for i in range(3)],
            "gitActivities": [{"id": f"M|src/parser.cpp|{serial // 3}", "fileName": "src/parser.cpp", "status": "M",
                               "diffPreview": "@@ -10,6 +10,9 @@\n-    next();\n+    advance();\n",
                               "additions": 3, "deletions": 1},
                              {"id": f"R|src/old.h|{serial // 5}", "fileName": "src/old.h -> src/parser.h",
                               "status": "R", "additions": 1, "deletions": 0}],
            "commitActivities": [{"id": f"c{serial // 6}", "summary": f"Parse nested tokens, step {serial // 6}"}],
            "processActivities": [{"id": f"{4000 + serial // 20}|vite", "processName": "vite",
                                   "commandLine": "node node_modules/.bin/vite --port 5173"}],
            "goalActivities": [{"id": f"goal|{serial // 50}", "timestamp": ref, "title": "Finish the parser",
                                "status": "active"}],
        }
        span_id = str(uuid.uuid4()).upper()
        span = {"id": span_id, "startedAt": ref, "enteredBecause": "hook", "startSnapshot": snapshot,
                "endedAt": ref + span_seconds - 5, "endedBecause": "focus_changed", "endSnapshot": snapshot}
        rows.append((span_id, start, start + span_seconds - 5, None, path, snapshot["focusSource"],
                     snapshot["focusIdentifier"], json.dumps(span, separators=(",", ":")), now))
    db.executemany("INSERT INTO focus_spans VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)", rows)
    db.commit()
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    db.close()

def damage_history(history):
    """Zeroes one leaf page of the spans table in the middle of the database at `history`
    (closed, without a log), as a failing disk would: its rows are lost, the others stay
    readable, and a start carries them into a new file."""
    with open(history, "r+b") as db:
        header = db.read(100)
        page_size = int.from_bytes(header[16:18], "big") or 65536
        if page_size == 1:
            page_size = 65536
        pages = os.path.getsize(history) // page_size
        # A table leaf (b-tree page type 13) that holds span JSON, from the middle on.
        for page in list(range(pages // 2, pages)) + list(range(1, pages // 2)):
            db.seek(page * page_size)
            content = db.read(page_size)
            if content[0] == 13 and b'"startSnapshot"' in content:
                db.seek(page * page_size)
                db.write(bytes(page_size))
                return
    raise SystemExit(f"no table leaf page to damage in {history}")

# The name a replacement of a damaged history gives a carried file it keeps aside.
KEPT_CARRY = "focus-history.carried-20250101T000000Z.sqlite"

def keep_carry(history):
    """Puts a copy of the history at `history` (closed, without a log) beside it as a kept
    carry, as a replacement of a damaged history leaves one; returns its path."""
    kept = os.path.join(os.path.dirname(history), KEPT_CARRY)
    shutil.copy(history, kept)
    return kept

def drop_newest_spans(history, count):
    """Deletes the newest `count` spans of the history at `history` and leaves it compact
    and without a log, as if they had never been written."""
    db = sqlite3.connect(history)
    db.execute("DELETE FROM focus_spans WHERE rowid IN "
               f"(SELECT rowid FROM focus_spans ORDER BY started_at DESC LIMIT {count})")
    db.commit()
    db.execute("VACUUM")
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    db.close()
