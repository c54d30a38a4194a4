"""A Claude Code session transcript that keeps growing, as the agent writes it: JSON Lines
records of user prompts, assistant messages with text and tool calls (Bash, Read, Edit,
Write, Grep, TodoWrite) and the user records carrying their results, of the sizes such a
session produces (tool results from a few hundred bytes to some tens of kilobytes)."""
import datetime, json, random, uuid


def transcript_path(home, project):
    """~/.claude/projects/<project with every / replaced by ->/<session>.jsonl."""
    return f"{home}/.claude/projects/{project.replace('/', '-')}/{uuid.uuid4()}.jsonl"


class ClaudeTranscriptWriter:
    def __init__(self, path, project, seed=1):
        self.path, self.project = path, project
        self.session = path.rsplit("/", 1)[1].removesuffix(".jsonl")
        self.random = random.Random(seed)
        self.serial = 0
        self.parent = None
        self.written = 0
        self.pending = []  # records of the current turn not yet written

    def _stamp(self):
        return datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%S.%f")[:-3] + "Z"

    def _record(self, kind, message, **extra):
        self.serial += 1
        record_id = str(uuid.uuid4())
        record = {"parentUuid": self.parent, "isSidechain": False, "userType": "external", "cwd": self.project,
                  "sessionId": self.session, "version": "1.0.83", "gitBranch": "main", "type": kind,
                  "message": message, "uuid": record_id, "timestamp": self._stamp()}
        record.update(extra)
        self.parent = record_id
        return record

    def _words(self, count):
        vocabulary = ("the parser reads each line and keeps what the card shows while the file grows "
                      "function value error test build module cache offset buffer record session").split()
        return " ".join(self.random.choice(vocabulary) for _ in range(count))

    def _file_text(self, lines):
        return "".join(f"{n:>6}\t    {self._words(self.random.randint(3, 14))}\n" for n in range(1, lines + 1))

    def _source_path(self):
        return f"{self.project}/src/module{self.random.randint(0, 40)}/file{self.random.randint(0, 400)}.cpp"

    def _tool_call(self):
        """(name, input, result text, toolUseResult) of one call."""
        kind = self.random.choices(["Bash", "Read", "Edit", "Write", "Grep", "TodoWrite"], [30, 30, 20, 5, 10, 5])[0]
        if kind == "Bash":
            output = "\n".join(self._words(12) for _ in range(self.random.randint(5, 300)))
            return kind, {"command": f"ctest --test-dir build -R case{self.serial}", "description": "Run the tests"}, \
                output, {"stdout": output, "stderr": "", "interrupted": False, "isImage": False}
        if kind == "Read":
            path, lines = self._source_path(), self.random.randint(20, 600)
            text = self._file_text(lines)
            return kind, {"file_path": path}, text, \
                {"type": "text", "file": {"filePath": path, "content": text, "numLines": lines, "startLine": 1,
                                          "totalLines": lines}}
        if kind == "Edit":
            path, old, new = self._source_path(), self._words(20), self._words(24)
            original = self._file_text(self.random.randint(50, 500))
            return kind, {"file_path": path, "old_string": old, "new_string": new}, \
                f"The file {path} has been updated.", \
                {"filePath": path, "oldString": old, "newString": new, "originalFile": original,
                 "structuredPatch": [{"oldStart": 10, "oldLines": 3, "newStart": 10, "newLines": 4,
                                      "lines": [f"-{old}", f"+{new}"]}], "userModified": False}
        if kind == "Write":
            path, text = self._source_path(), self._file_text(self.random.randint(30, 300))
            return kind, {"file_path": path, "content": text}, f"File created successfully at: {path}", \
                {"type": "create", "filePath": path, "content": text, "structuredPatch": []}
        if kind == "Grep":
            matches = "\n".join(self._source_path() for _ in range(self.random.randint(1, 80)))
            return kind, {"pattern": "readSessionText", "path": self.project, "output_mode": "files_with_matches"}, \
                matches, {"mode": "files_with_matches", "filenames": matches.split("\n"), "numFiles": 0}
        todos = [{"content": self._words(6), "status": self.random.choice(["pending", "in_progress", "completed"]),
                  "activeForm": self._words(5)} for _ in range(self.random.randint(3, 9))]
        return kind, {"todos": todos}, "Todos have been modified successfully.", {"oldTodos": [], "newTodos": todos}

    def _turn(self):
        """A prompt now and then, else one assistant message with a tool call and its result."""
        if self.serial == 0 or self.random.random() < 0.02:
            return [self._record("user", {"role": "user", "content": self._words(30)})]
        name, tool_input, result, tool_use_result = self._tool_call()
        tool_id = f"toolu_{uuid.uuid4().hex[:24]}"
        assistant = self._record("assistant", {
            "id": f"msg_{uuid.uuid4().hex[:24]}", "type": "message", "role": "assistant",
            "model": "claude-sonnet-4-5-20250929",
            "content": [{"type": "text", "text": self._words(self.random.randint(10, 60))},
                        {"type": "tool_use", "id": tool_id, "name": name, "input": tool_input}],
            "stop_reason": "tool_use", "stop_sequence": None,
            "usage": {"input_tokens": 4, "cache_creation_input_tokens": self.random.randint(100, 4000),
                      "cache_read_input_tokens": self.random.randint(20000, 150000), "output_tokens": 300}},
            requestId=f"req_{uuid.uuid4().hex[:24]}")
        user = self._record("user", {"role": "user", "content": [
            {"tool_use_id": tool_id, "type": "tool_result", "content": result,
             "is_error": self.random.random() < 0.05}]}, toolUseResult=tool_use_result)
        return [assistant, user]

    def append(self, budget):
        """Appends whole records, about `budget` bytes of them, in one write as the agent
        flushes; gives the bytes written."""
        lines = []
        size = 0
        while size < budget:
            if not self.pending:
                self.pending = self._turn()
            line = json.dumps(self.pending.pop(0)) + "\n"
            lines.append(line)
            size += len(line.encode())
        with open(self.path, "a") as transcript:
            transcript.write("".join(lines))
        self.written += size
        return size
