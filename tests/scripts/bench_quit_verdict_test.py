"""The verdict scripts/bench-quit gives on one moment, on made-up quits.

    bench_quit_verdict_test.py SCRIPTS_LIB_DIR
"""
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, sys.argv.pop(1))
from bench_quit_verdict import moment_verdict  # noqa: E402

MEDIAN = 1.0
LONGEST = 2.0


class MomentVerdict(unittest.TestCase):
    def test_passes_and_fails_as_the_targets_say(self):
        # (application's quits, baseline's quits or None, passed, words each text holds)
        cases = [
            ([0.2, 0.3, 0.4], None, True, []),
            ([0.9, 1.1, 1.2], None, False, ["median over 1 s"]),
            ([0.2, 0.3, 2.5], None, False, ["a quit over 2 s"]),
            ([], None, False, ["nothing measured of the application"]),
            ([0.2, 0.3], [], False, ["nothing measured of the baseline application"]),
            ([], [0.5], False, ["nothing measured of the application"]),
            ([0.5, 0.5], [1.0, 1.0], True, ["x0.50"]),
            # A baseline that quit quicker than the clock's step: no ratio, and no failure.
            ([0.3, 0.5], [0.0, 0.0, 0.0], True, ["no ratio"]),
            ([0.0, 0.0], [0.0], True, ["no ratio"]),
        ]
        for application, baseline, passed, words in cases:
            walls = [application] + ([baseline] if baseline is not None else [])
            with self.subTest(application=application, baseline=baseline):
                got_passed, texts = moment_verdict(walls, MEDIAN, LONGEST)
                self.assertEqual(got_passed, passed, texts)
                self.assertEqual(len(texts), len(words), texts)
                for text, word in zip(texts, words):
                    self.assertIn(word, text)
                # A moment that failed says why.
                if not passed:
                    self.assertTrue(any(text.startswith("MISSED") for text in texts), texts)


if __name__ == "__main__":
    unittest.main()
