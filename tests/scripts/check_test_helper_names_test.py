#!/usr/bin/env python3
"""scripts/check-test-helper-names.py on small trees: two test files of one folder that each keep a
helper of one name in their anonymous namespace fail the check, named with both files; the same
name where the batches cannot meet it passes."""

import unittest

from small_tree import run_check_on


def own(body):
    return "namespace lentaro::test {\nnamespace {\n\n" + body + "\n} // namespace\n} // namespace lentaro::test\n"


WRITE_TONE = own("void writeTone(const QString& path, int frames)\n{\n}\n")
WRITE_TONE_AT = own("void writeTone(const QString& path, double hz, int frames = 88200)\n{\n}\n")

# (what it shows, the files, the files the message must name; none when the check passes)
CASES = [
    ("two files of a folder, one helper name", {"tests/program/a_test.cpp": WRITE_TONE,
                                                "tests/program/b_test.cpp": WRITE_TONE_AT},
     ["tests/program: writeTone", "a_test.cpp", "b_test.cpp"]),
    ("a helper returning a reference", {"tests/app/a_test.cpp": own("const QString& titleOf(int row)\n{\n}\n"),
                                        "tests/app/b_test.cpp": own("QString titleOf(int row)\n{\n}\n")},
     ["tests/app: titleOf"]),
    ("the name in two folders", {"tests/program/a_test.cpp": WRITE_TONE,
                                 "tests/waveview/b_test.cpp": WRITE_TONE_AT}, []),
    ("a member function of the name", {"tests/program/a_test.cpp": WRITE_TONE,
                                       "tests/program/b_test.cpp": own(
                                           "class Rig\n{\n    void writeTone(const QString& path)\n    {\n    }\n};\n")},
     []),
    ("the name declared, not defined", {"tests/program/a_test.cpp": WRITE_TONE,
                                        "tests/program/b_test.cpp": own("void writeTone(const QString& path);\n")},
     []),
    ("the name outside an anonymous namespace", {"tests/program/a_test.cpp": WRITE_TONE,
                                                 "tests/program/b_test.cpp":
                                                     "namespace lentaro::test {\n\nvoid writeTone(const QString& path)\n"
                                                     "{\n}\n\n} // namespace lentaro::test\n"}, []),
    ("two names", {"tests/program/a_test.cpp": WRITE_TONE,
                   "tests/program/b_test.cpp": own("void writeSong(const QString& path)\n{\n}\n")}, []),
]


def run_check(files):
    return run_check_on("check-test-helper-names.py", files)


class TestHelperNameCheck(unittest.TestCase):
    def test_each_case(self):
        for shows, files, named in CASES:
            with self.subTest(shows):
                code, message = run_check(files)
                self.assertEqual(code, 1 if named else 0, message)
                for text in named:
                    self.assertIn(text, message)


if __name__ == "__main__":
    unittest.main()
