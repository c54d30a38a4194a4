"""The application as the scripts/bench-* scripts run it: started with its output
discarded, stopped as a user's quit would, never left behind by an early exit, and its
resident memory read."""
import atexit, signal, subprocess

_running = []
atexit.register(lambda: [process.kill() for process in _running if process.poll() is None])

def start(app):
    process = subprocess.Popen([app], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _running.append(process)
    return process

def stop(process):
    """SIGTERM, then SIGKILL when it has not exited after 10 s."""
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()

def rss_mb(process):
    """The resident set of the process itself (VmRSS, children excluded), in MB."""
    with open(f"/proc/{process.pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    raise SystemExit(f"no VmRSS for process {process.pid}")
