"""Figures of repeated measurements as the scripts/bench-* scripts print them."""
import statistics


def summary(values):
    """(median, p90, max) of a non-empty list of numbers."""
    values = sorted(values)
    p90 = values[min(len(values) - 1, int(round(0.9 * (len(values) - 1))))]
    return statistics.median(values), p90, values[-1]
