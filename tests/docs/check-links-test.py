#!/usr/bin/env python3
"""The link check finds the broken links of a small checkout, a link whose
text runs over two lines among them, and takes no code span for a link."""
import pathlib
import subprocess
import sys
import tempfile

check = pathlib.Path(__file__).with_name("check-links.py")
readme = """# Front

A link whose text [runs over
two lines](docs/page.md#no-such-part) is followed; so is
[one that holds](docs/page.md#a-part).

`[a code span](nowhere.md)` and ``[another
one](nowhere.md)`` hold no link.

    [an indented block](nowhere.md)
"""
page = """# Page

## A part

Back to the [front
page](../README.md#no-front).

```
[a fenced block](nowhere.md)
```
"""

with tempfile.TemporaryDirectory() as folder:
    root = pathlib.Path(folder)
    (root / "docs").mkdir()
    (root / "README.md").write_text(readme, encoding="utf-8")
    (root / "docs" / "page.md").write_text(page, encoding="utf-8")
    run = subprocess.run([sys.executable, check, root], capture_output=True, text=True)
expected = ("README.md: docs/page.md#no-such-part (no such heading)\n"
            "docs/page.md: ../README.md#no-front (no such heading)\n")
if run.returncode != 1 or run.stdout != expected:
    print(f"exit {run.returncode}, found:\n{run.stdout}{run.stderr}expected:\n{expected}")
    sys.exit(1)
print("the broken links found, and those alone")
