#!/usr/bin/env python3
"""scripts/check-folder-includes.py on small trees: each break of the layering fails the check
with a message naming the file, its line and the include; a tree that keeps the layers passes."""

import unittest

from small_tree import run_check_on

# A tree that keeps the layers: every case adds one file to it.
LAYERED = {
    "base/service.h": "#include <cassert>\n",
    "soundfile/wav.h": '#include "base/service.h"\n',
    "platform/audio/device.h": '#include "soundfile/wav.h"\n',
    "engine/vocoder.cpp": '#include "platform/audio/device.h"\n#include "engine/fft.h"\n',
    "engine/fft.h": "#include <vector>\n",
    "player/runner.cpp": '#include "engine/vocoder.h"\n',
    "platform/shell/ui_hand_over.h": '#include <QSocketNotifier>\n#include "base/service.h"\n',
    "platform/registry/Hive.h": '#include "base/service.h"\n',
    "platform/cd/drive.h": '#include "platform/shell/ui_hand_over.h"\n',
    "trace/runtime.h": '#include "platform/shell/ui_hand_over.h"\n',
    "app/frame.cpp": '#include <QString>\n#include "platform/registry/Hive.h"\n#include "player/runner.h"\n'
                     '#include "trace/runtime.h"\n',
    "tests/app/frame_test.cpp": '#include "app/frame.h"\n',
}

# (what it shows, the file added, its text, what the message must hold)
BREAKS = [
    ("a Qt class in the engine", "engine/window.cpp", "#include <QWidget>\n",
     ["engine/window.cpp:1", "<QWidget>", "Qt header"]),
    ("a Qt module header in base/", "base/text.h", "// text\n#include <QtCore/QString>\n",
     ["base/text.h:2", "<QtCore/QString>", "Qt header"]),
    ("the engine family reaching the shell", "player/clock.h", '#include "platform/shell/ui_hand_over.h"\n',
     ["player/clock.h:1", '"platform/shell/ui_hand_over.h"', "platform/shell/"]),
    ("the engine family reaching a top folder above it", "cdinput/mixer.cpp", '#include "app/frame.h"\n',
     ["cdinput/mixer.cpp:1", '"app/frame.h"', "app/"]),
    ("base/ reaching the sound layer", "base/clock.h", '#include "platform/audio/device.h"\n',
     ["base/clock.h:1", '"platform/audio/device.h"', "platform/audio/"]),
    ("base/ reaching a folder by a relative path", "base/clock.cpp", '#include "../soundfile/wav.h"\n',
     ["base/clock.cpp:1", '"../soundfile/wav.h"', "soundfile/"]),
    ("two platform layers including each other", "platform/shell/handle.h", '#include "platform/cd/drive.h"\n',
     ["platform/cd -> platform/shell -> platform/cd", 'platform/shell/handle.h:1 includes "platform/cd/drive.h"',
      'platform/cd/drive.h:1 includes "platform/shell/ui_hand_over.h"']),
    ("two top folders including each other", "trace/report.cpp", '#include "app/frame.h"\n',
     ["app -> trace -> app", 'app/frame.cpp:4 includes "trace/runtime.h"',
      'trace/report.cpp:1 includes "app/frame.h"']),
    ("a loop through platform/ as a whole", "platform/cd/Log.cpp", '#include "app/frame.h"\n',
     ["app -> platform -> app", 'platform/cd/Log.cpp:1 includes "app/frame.h"']),
]


def run_check(files):
    return run_check_on("check-folder-includes.py", files)


class FolderIncludeCheck(unittest.TestCase):
    def test_a_layered_tree_passes(self):
        code, message = run_check(LAYERED)
        self.assertEqual(code, 0, message)

    def test_each_break_fails_and_names_file_and_include(self):
        for shows, path, text, expected in BREAKS:
            with self.subTest(shows):
                code, message = run_check({**LAYERED, path: text})
                self.assertEqual(code, 1, message)
                for part in expected:
                    self.assertIn(part, message)


if __name__ == "__main__":
    unittest.main()
