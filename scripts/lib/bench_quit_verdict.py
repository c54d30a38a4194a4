"""The verdict of scripts/bench-quit on one moment, apart from the run that measures it, so
that it can be tried on made-up quits."""
import statistics

NAMES = ("application", "baseline application")


def moment_verdict(walls, median_target, longest_target):
    """(passed, texts) of one moment: `walls` holds the seconds from SIGTERM to exit of the
    application's quits, then of the baseline's when there is one. A moment at which one of
    them measured nothing (every start ended before main()) fails: it has no median to
    judge or compare, and its 0 would pass for the quickest quit of all."""
    passed = True
    texts = []
    for name, values in zip(NAMES, walls):
        if not values:
            passed = False
            texts.append(f"MISSED: nothing measured of the {name}, every start ended before main()")
    if walls[0]:
        if statistics.median(walls[0]) > median_target:
            passed = False
            texts.append(f"MISSED: median over {median_target:g} s")
        if max(walls[0]) > longest_target:
            passed = False
            texts.append(f"MISSED: a quit over {longest_target:g} s")
    if len(walls) > 1 and all(walls):
        baseline = statistics.median(walls[1])
        # Quits quicker than the clock's step have no ratio; they are not a failure.
        if baseline > 0:
            texts.append(f"application / baseline x{statistics.median(walls[0]) / baseline:.2f}")
        else:
            texts.append("application / baseline: no ratio, the baseline's median is 0 s")
    return passed, texts
