#!/usr/bin/env python3
"""Every link of the front page and the reference pages leads somewhere:
a file of the checkout, and where it names a heading, a heading of that
page (as the hosting sites make anchors of headings)."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
pages = [root / "README.md", *sorted((root / "docs").glob("*.md"))]
link = re.compile(r"\[(?:\\.|[^\]\\])*\]\(\s*([^)\s]+)[^)]*\)")
heading = re.compile(r"#{1,6}(\s|$)")
code_span = re.compile(r"(`+).+?\1")


def prose(page):
    """The lines of the page, those of code blocks as blank ones (an
    indented line only after a blank one: within a paragraph it goes on
    with the paragraph)."""
    inside, previous = False, ""
    for line in page.read_text(encoding="utf-8").splitlines():
        if line.startswith("```"):
            inside = not inside
            line = ""
        elif inside or (line.startswith("    ") and not previous.strip()):
            line = ""
        previous = line
        yield line


def paragraphs(page):
    """The prose of the page a paragraph at a time (a heading and a table
    row each one of their own), its lines joined, so that a link whose text
    runs over two lines is one, and without its code spans, which hold no
    link."""
    lines, row = [], False
    for line in [*prose(page), ""]:
        # A table's row stands alone where it starts a block or follows a
        # row; within a paragraph, a line beginning with '|' goes on with it.
        row = line.startswith("|") and (row or not lines)
        alone = row or heading.match(line) is not None
        if lines and (alone or not line.strip()):
            yield code_span.sub("", " ".join(lines))
            lines = []
        if alone:
            yield code_span.sub("", line)
        elif line.strip():
            lines.append(line.strip())


def anchors(page):
    found, seen = set(), {}
    for line in prose(page):
        title = re.match(r"#+\s+(.*)", line)
        if title:
            slug = re.sub(r"[^\w\- ]", "", title.group(1).strip().lower()).replace(" ", "-")
            count = seen.get(slug, 0)
            seen[slug] = count + 1
            found.add(slug if count == 0 else f"{slug}-{count}")
    return found


broken = []
for page in pages:
    for paragraph in paragraphs(page):
        for target in link.findall(paragraph):
            if re.match(r"[a-z]+:", target):
                continue
            path, _, anchor = target.partition("#")
            file = (page.parent / path).resolve() if path else page
            if not file.exists():
                broken.append(f"{page.relative_to(root)}: {target} (no such file)")
            elif anchor and file.suffix == ".md" and anchor not in anchors(file):
                broken.append(f"{page.relative_to(root)}: {target} (no such heading)")
print("\n".join(broken) or f"{len(pages)} pages, every link resolves")
sys.exit(1 if broken else 0)
