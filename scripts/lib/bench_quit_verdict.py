"""The verdict of scripts/bench-quit on one moment, apart from the run that measures it, so
that it can be tried on made-up quits."""
import statistics

NAMES = ("application", "baseline application")


def moment_verdict(walls, median_target, longest_target):
    """(passed, texts) of one moment: `walls` holds the seconds from SIGTERM to exit of the
    application's quits, then of the baseline's when there is one."""
    medians = [statistics.median(values) if values else 0.0 for values in walls]
    passed = True
    texts = []
    if medians[0] > median_target:
        passed = False
        texts.append(f"MISSED: median over {median_target:g} s")
    if walls[0] and max(walls[0]) > longest_target:
        passed = False
        texts.append(f"MISSED: a quit over {longest_target:g} s")
    if len(walls) > 1:
        ratio = medians[0] / medians[1] if medians[1] else float("inf")
        texts.append(f"application / baseline x{ratio:.2f}")
    return passed, texts
