"""Runs one of scripts/'s checks on a small tree of files written for a test."""

import os
import subprocess
import sys
import tempfile

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")


def run_check_on(check, files):
    """Writes files ({path: text}) into a new git tree, runs scripts/<check> on it; returns its exit
    code and what it wrote to standard error."""
    with tempfile.TemporaryDirectory() as folder:
        for path, text in files.items():
            full = os.path.join(folder, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as out:
                out.write(text)
        subprocess.run(["git", "init", "-q", folder], check=True)
        done = subprocess.run([sys.executable, os.path.join(SCRIPTS, check), folder], capture_output=True,
                              text=True)
        return done.returncode, done.stderr
